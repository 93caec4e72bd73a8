#pragma once
// A virtual camera circling its follow target on three stacked rings; the heading axis turns it round,
// the vertical axis (0 bottom .. 1 top) slides it between the rings.
#include <string>

#include "engine/camera/virtual_camera.h"

namespace engine {

// One input-driven value: value += inputAxisValue * maxSpeed * dt, then clamped or wrapped.
struct AxisState {
    std::string inputAxisName;  // empty: only inputAxisValue written by code moves it
    float inputAxisValue = 0;
    float value = 0;
    float maxSpeed = 300;
    float minValue = -180, maxValue = 180;
    bool wrap = true;

    void Update(float dt);
};

struct OrbitRing {
    float height = 0;
    float radius = 4;
};

class OrbitCamera : public VirtualCamera {
public:
    OrbitCamera();

    AxisState headingAxis;   // degrees around the target, 0 behind along -z
    AxisState verticalAxis;  // 0..1 from the bottom ring to the top ring
    OrbitRing topRig{4.5f, 1.75f};
    OrbitRing middleRig{2.5f, 3.0f};
    OrbitRing bottomRig{0.4f, 1.3f};

    CameraState UpdateState(float dt) override;
    // Height and radius at vertical value v, through the three rings.
    OrbitRing RingAt(float v) const;
};

}  // namespace engine
