#pragma once
// A virtual camera that trails a car: behind its heading at a distance and height, swinging round
// smoothly when the car turns. (The vehicle controller's own VehicleCamera may drive any object;
// this one is the brain-side shot.)
#include "engine/camera/virtual_camera.h"

namespace engine {

class ChaseCamera : public VirtualCamera {
public:
    float distance = 6;
    float height = 2.2f;
    float lookHeight = 1;       // aim this far above the target's origin
    float headingDamping = 0.6f;  // seconds to swing behind a turned car

    CameraState UpdateState(float dt) override;

private:
    float heading_ = 0;
    bool hasHeading_ = false;
};

}  // namespace engine
