#pragma once
// Points the virtual camera on this object at the player's model once a game manager exists.
#include "engine/core/component.h"

namespace game {

class CameraTargetSetPlayer : public engine::Component {
public:
    bool SetFollow = true;
    bool SetLookAt = true;

    void OnEnable() override;

private:
    engine::Routine SetTarget();
};

}  // namespace game
