#pragma once
#include <cstdint>
#include <type_traits>

namespace engine {

// Which lifecycle hooks a component type overrides. Worked out at compile time when the component is
// created, so the World only calls a component for what it really implements.
enum Callback : uint32_t {
    kAwake = 1u << 0,
    kOnEnable = 1u << 1,
    kStart = 1u << 2,
    kUpdate = 1u << 3,
    kFixedUpdate = 1u << 4,
    kLateUpdate = 1u << 5,
    kOnDisable = 1u << 6,
    kOnDestroy = 1u << 7,
    kOnTriggerEnter = 1u << 8,
    kOnTriggerExit = 1u << 9,
    kOnPointerDown = 1u << 10,
    kOnPointerDrag = 1u << 11,
    kOnPointerUp = 1u << 12,
    kOnAnimatorMove = 1u << 13,
};

}  // namespace engine
