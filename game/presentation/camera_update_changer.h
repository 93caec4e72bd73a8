#pragma once
// An authored switch of the camera brain's update method.
#include "engine/camera/camera_brain.h"
#include "engine/core/component.h"

namespace game {

class CameraUpdateChanger : public engine::Component {
public:
    engine::CameraUpdateMethod m_UpdateMethod = engine::CameraUpdateMethod::FixedUpdate;
    void ChangeCameraUpdateMode();
};

}  // namespace game
