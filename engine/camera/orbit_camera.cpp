/*
 * Places a camera on a ring around its follow target and leaves the damping and aiming to the base
 * class. An update reads input into the two axes, advances them, turns the vertical value into a
 * height and radius, and rotates that offset by the heading. The axes advance before the target is
 * looked up, so they keep moving while there is nothing to follow.
 */
#include "engine/camera/orbit_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace engine {

void AxisState::Update(float dt) {
    value += inputAxisValue * maxSpeed * dt;
    if (wrap) {
        const float span = maxValue - minValue;
        // With a span of zero or less the loops below would never end, so such an axis stays
        // unwrapped.
        if (span > 0) {
            while (value > maxValue) value -= span;
            while (value < minValue) value += span;
        }
    } else {
        value = std::clamp(value, minValue, maxValue);
    }
}

OrbitCamera::OrbitCamera() {
    verticalAxis.minValue = 0;
    verticalAxis.maxValue = 1;
    verticalAxis.value = 0.5f;
    verticalAxis.maxSpeed = 2;
    verticalAxis.wrap = false;
}

OrbitRing OrbitCamera::RingAt(float v) const {
    v = std::clamp(v, 0.0f, 1.0f);
    const OrbitRing& a = v < 0.5f ? bottomRig : middleRig;
    const OrbitRing& b = v < 0.5f ? middleRig : topRig;
    // Stretches each half to 0..1: v = 0.25 gives t = 0.5, which with the default rings is height
    // 1.45 and radius 2.15.
    const float t = v < 0.5f ? v * 2 : (v - 0.5f) * 2;
    return {Lerp(a.height, b.height, t), Lerp(a.radius, b.radius, t)};
}

CameraState OrbitCamera::UpdateState(float dt) {
    if (auto* input = world().Get<Input>()) {
        if (!headingAxis.inputAxisName.empty()) headingAxis.inputAxisValue = input->GetAxis(headingAxis.inputAxisName);
        if (!verticalAxis.inputAxisName.empty())
            verticalAxis.inputAxisValue = input->GetAxis(verticalAxis.inputAxisName);
    }
    // A negative dt means "jump" to AimAt, which still gets it unchanged, but it must not run the
    // axes backwards.
    const float step = std::max(0.0f, dt);
    headingAxis.Update(step);
    verticalAxis.Update(step);

    Transform* target = follow.get();
    if (!target) return AimAt(transform().position(), dt);
    const OrbitRing ring = RingAt(verticalAxis.value);
    const Vec3 offset = AngleAxis(headingAxis.value, Up()) * Vec3(0, ring.height, -ring.radius);
    const Vec3 pos = target->position() + offset;
    if (!lookAt) {
        // without a look-at target, look at the follow target
        CameraState s = AimAt(pos, dt);
        // Measured from the damped position, so the target stays centred while the camera lags
        // behind.
        const Vec3 dir = target->position() - s.position;
        if (glm::dot(dir, dir) > 1e-8f) {
            s.rotation = LookRotation(dir);
            transform().SetRotation(s.rotation);
            // AimAt stored the state with its own rotation, so it is stored again to match what is
            // returned.
            state_ = s;
        }
        return s;
    }
    return AimAt(pos, dt);
}

}  // namespace engine
