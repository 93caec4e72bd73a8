/*
 * Declares the audio type registration; Registry is only forward-declared, which keeps reflection
 * headers out.
 */
#pragma once
namespace engine::reflect {
class Registry;
}
namespace engine {
void RegisterAudioTypes(reflect::Registry& r);
}
