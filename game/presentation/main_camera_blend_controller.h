#pragma once
// An authored switch of the camera brain's default blend.
#include "engine/camera/blend.h"
#include "engine/core/component.h"

namespace game {

class MainCameraBlendController : public engine::Component {
public:
    engine::BlendDefinition Blend{engine::BlendStyle::HardIn, 0.5f, {}};
    void setCamera();
};

}  // namespace game
