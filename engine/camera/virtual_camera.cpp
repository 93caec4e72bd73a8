/*
 * Turns a follow target and a look-at target into a damped position, a rotation and a lens, and
 * keeps a list of enabled cameras per World. UpdateState picks the wanted position; AimAt damps
 * towards it, aims, moves the object and stores the result as the start of the next step. The list
 * also hands out the rising stamps that order cameras by activation.
 */
#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

CameraState BlendStates(const CameraState& from, const CameraState& to, float w) {
    CameraState s;
    s.position = Lerp(from.position, to.position, w);
    s.rotation = Slerp(from.rotation, to.rotation, w);
    s.lens.fieldOfView = Lerp(from.lens.fieldOfView, to.lens.fieldOfView, w);
    s.lens.nearClipPlane = Lerp(from.lens.nearClipPlane, to.lens.nearClipPlane, w);
    s.lens.farClipPlane = Lerp(from.lens.farClipPlane, to.lens.farClipPlane, w);
    return s;
}

VirtualCameraList& VirtualCameraList::Of(World& world) {
    if (auto* l = world.Get<VirtualCameraList>()) return *l;
    return world.Emplace<VirtualCameraList>();
}

void VirtualCamera::OnEnable() {
    auto& list = VirtualCameraList::Of(world());
    list.cameras.push_back(this);
    activationStamp_ = list.nextStamp++;
    // Forgets the old state, so the first update after enabling lands on the wanted position
    // instead of gliding from where the shot last stood.
    hasState_ = false;
}

void VirtualCamera::OnDisable() {
    auto& list = VirtualCameraList::Of(world());
    std::erase(list.cameras, this);
    live_ = false;
}

void VirtualCamera::Prioritize() { activationStamp_ = VirtualCameraList::Of(world()).nextStamp++; }

Vec3 VirtualCamera::DampTowards(const Vec3& current, const Vec3& wanted, float dt) const {
    if (damping <= 0 || dt < 0 || !hasState_) return wanted;
    // frame-rate independent exponential approach: about 99% of the gap closes in `damping` seconds
    const float k = 1 - std::exp(-4.6f * dt / damping);
    // With damping = 1 and dt = 0.1, k is 1 - exp(-0.46), so about 37% of the gap closes in this
    // step.
    return Lerp(current, wanted, k);
}

CameraState VirtualCamera::AimAt(const Vec3& position, float dt) {
    CameraState s;
    s.position = DampTowards(hasState_ ? state_.position : position, position, dt);
    s.rotation = transform().rotation();
    if (Transform* target = lookAt.get()) {
        const Vec3 dir = target->position() - s.position;
        // Closer than 0.0001 units there is no usable direction, so the current rotation stays.
        if (glm::dot(dir, dir) > 1e-8f) s.rotation = LookRotation(dir);
    }
    s.lens = lens;
    transform().SetPositionAndRotation(s.position, s.rotation);
    state_ = s;
    hasState_ = true;
    return s;
}

CameraState VirtualCamera::UpdateState(float dt) {
    Vec3 wanted = transform().position();
    if (Transform* target = follow.get()) {
        Vec3 offset = followOffset;
        if (offsetInTargetSpace) {
            // Flattened so that the target's pitch and roll do not tilt the offset. A target
            // facing straight up or down leaves nothing to project, and the offset then stays in
            // world axes.
            const Vec3 f = ProjectOnPlane(target->forward(), Up());
            if (glm::dot(f, f) > 1e-8f) offset = LookRotation(f) * offset;
        }
        wanted = target->position() + offset;
    }
    return AimAt(wanted, dt);
}

}  // namespace engine
