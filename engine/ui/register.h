/*
 * Forward-declares the registry, so including this needs no reflection header.
 */
#pragma once
namespace engine::reflect {
class Registry;
}
namespace engine {
void RegisterUITypes(reflect::Registry& r);
}
