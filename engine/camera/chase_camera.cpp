/*
 * Keeps a damped heading behind the follow target, places the camera from it, then turns the
 * camera towards the aim point.
 */
#include "engine/camera/chase_camera.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

CameraState ChaseCamera::UpdateState(float dt) {
    Transform* target = follow.get();
    if (!target) return AimAt(transform().position(), dt);
    const Vec3 f = ProjectOnPlane(target->forward(), Up());
    // A target facing straight up or down has no flat heading, so the last one is kept.
    const float wanted = glm::dot(f, f) > 1e-8f ? std::atan2(f.x, f.z) * kRad2Deg : heading_;
    // A negative dt snaps without damping; the brain passes -1 when a camera goes live.
    if (!hasHeading_ || dt < 0 || headingDamping <= 0) {
        heading_ = wanted;
        hasHeading_ = true;
    } else {
        // About 99% of a turn is covered after headingDamping seconds, because exp(-4.6) is about
        // 0.01.
        const float k = 1 - std::exp(-4.6f * dt / headingDamping);
        heading_ += DeltaAngle(heading_, wanted) * k;
    }
    const Vec3 pos = target->position() + AngleAxis(heading_, Up()) * Vec3(0, height, -distance);
    CameraState s = AimAt(pos, dt);
    const Vec3 aim = (lookAt ? lookAt->position() : target->position()) + Vec3(0, lookHeight, 0);
    if (glm::dot(aim - s.position, aim - s.position) > 1e-8f) {
        s.rotation = LookRotation(aim - s.position);
        transform().SetRotation(s.rotation);
        state_ = s;
    }
    return s;
}

}  // namespace engine
