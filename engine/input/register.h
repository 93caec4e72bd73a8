/*
 * Declares the registration function, with Registry forward-declared to spare its header.
 */
#pragma once
namespace engine::reflect {
class Registry;
}
namespace engine {
void RegisterInputTypes(reflect::Registry& r);
}
