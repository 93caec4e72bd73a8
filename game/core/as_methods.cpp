/*
 * Works out poses, damping and nearest objects from the arguments alone, with no stored state.
 * Both Damp overloads take their blend share from DampFactor, both LookAt overloads take their
 * goal from YawLookRotation, and the Transform search forwards to the Vec3 one.
 */
#include "game/core/as_methods.h"

#include <cmath>
#include <limits>

namespace game {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

void ASMethods::Align(Transform& target, const Transform& AlighTo) {
    target.SetPositionAndRotation(AlighTo.position(), AlighTo.rotation());
}

float ASMethods::DampFactor(float speed, float dt) {
    // Share 0 leaves the source unchanged, so a paused frame or a zero speed moves nothing.
    if (speed <= 0 || dt <= 0) return 0;
    // The exponential makes two half steps cover the same share as one whole step: speed 5 and dt
    // 0.02 give 1 - e^-0.1, about 0.095.
    return engine::Clamp01(1.0f - std::exp(-speed * dt));
}

float ASMethods::Damp(float source, float target, float speed, float dt) {
    return source + (target - source) * DampFactor(speed, dt);
}

Vec3 ASMethods::Damp(const Vec3& source, const Vec3& target, float speed, float dt) {
    const float k = DampFactor(speed, dt);
    return source + (target - source) * k;
}

Quat ASMethods::YawLookRotation(const Vec3& target, const Transform& t) {
    const Quat q = engine::LookRotation(target - t.position(), engine::Up());
    return Quat(q.w, 0, q.y, 0);  // glm's constructor order is w, x, y, z
}

void ASMethods::LookAt(const Vec3& target, Transform& t) { t.SetRotation(YawLookRotation(target, t)); }

void ASMethods::LookAt(const Vec3& target, Transform& t, float Smoothness, float dt) {
    const float k = 1.0f - std::exp(-dt * Smoothness);
    t.SetRotation(engine::Slerp(t.rotation(), YawLookRotation(target, t), k));
}

Transform* ASMethods::GetClosestTranfrom(const std::vector<Transform*>& obj, const Vec3& from) {
    // Starting at infinity lets the first non-null element at a finite distance win.
    float best = std::numeric_limits<float>::infinity();
    Transform* result = nullptr;
    for (Transform* t : obj) {
        if (!t) continue;
        const float d = glm::length(t->position() - from);
        if (d < best) {
            best = d;
            result = t;
        }
    }
    return result;
}

Transform* ASMethods::GetClosestTranfrom(const std::vector<Transform*>& obj, const Transform& from) {
    return GetClosestTranfrom(obj, from.position());
}

}  // namespace game
