#pragma once
// Static helpers shared across the game: pose copying, frame-rate independent damping, yaw-only
// facing, nearest-object search and a two-way choice.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {
class Collider;
}

namespace game {

struct ASMethods {
    // target takes the world position, then the world rotation of AlighTo.
    static void Align(engine::Transform& target, const engine::Transform& AlighTo);
    // source + (target - source) * k with k = 1 - e^(-speed * dt), limited to 0..1.
    static float Damp(float source, float target, float speed, float dt);
    static engine::Vec3 Damp(const engine::Vec3& source, const engine::Vec3& target, float speed, float dt);
    static float DampFactor(float speed, float dt);
    // The look rotation towards target with its x and z components zeroed (not renormalised).
    static engine::Quat YawLookRotation(const engine::Vec3& target, const engine::Transform& t);
    static void LookAt(const engine::Vec3& target, engine::Transform& t);
    // Smoothed towards the yaw-only rotation by 1 - e^(-dt * Smoothness); dt is the frame time.
    static void LookAt(const engine::Vec3& target, engine::Transform& t, float Smoothness, float dt);
    // The nearest element to from; the first on ties; null when empty.
    static engine::Transform* GetClosestTranfrom(const std::vector<engine::Transform*>& obj, const engine::Vec3& from);
    static engine::Transform* GetClosestTranfrom(const std::vector<engine::Transform*>& obj,
                                                 const engine::Transform& from);
    template <class V>
    static V BoolCondition(bool Condition, const V& p, const V& n) {
        return Condition ? p : n;
    }
};

}  // namespace game
