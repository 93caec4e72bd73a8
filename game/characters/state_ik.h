#pragma once
// Attaches a character's hands to this object (hand IK targets and finger poses) while an action runs.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class FullBodyBipedIK;
class HandPoser;
}  // namespace engine

namespace game {

class TransformPositionLerp;

class StateIK : public engine::Component {
public:
    bool Manual = true;
    bool IsPlayer = false;
    engine::Ref<engine::FullBodyBipedIK> Body;
    bool EffectPostion = true;
    bool EffectRotation = false;
    engine::Ref<engine::Transform> RightHand;
    engine::Ref<engine::Transform> LeftHand;
    engine::Ref<engine::HandPoser> RightHandPoser;
    engine::Ref<engine::HandPoser> LeftHandPoser;
    engine::Ref<engine::Transform> RightHandPoseTransfrom;
    engine::Ref<engine::Transform> LeftHandPoseTransForm;
    engine::Ref<TransformPositionLerp> m_lerp;
    engine::Vec3 DefaultPos{0};
    engine::Quat DefaultRot{1, 0, 0, 0};

    void SetIk(bool state);
    void Reset();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The game manager parents and unparents the object it holds.
    void RegisterHeld(bool state);
};

}  // namespace game
