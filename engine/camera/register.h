/*
 * Declares the call that describes the camera types to a registry.
 */
#pragma once
namespace engine::reflect {
class Registry;
}
namespace engine {
void RegisterCameraTypes(reflect::Registry& r);
}
