#pragma once
// Pins this object to a bone of a character with a position and rotation offset, optionally
// re-parenting it to the character or the bone while pinned.
#include "engine/anim/model.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
}

namespace game {

class TransformPositionLerp : public engine::Component {
public:
    bool IsPlayer = false;
    bool MakeChild = false;
    bool MakeChildOfBone = false;
    engine::Ref<engine::Animator> m_Animator;
    engine::HumanBone BoneToFollow{};
    engine::Vec3 PositionOffset{0};
    engine::Vec3 RotationOffset{0};
    bool LerpPosition = false;
    float PositionLerpSpeed = 2;
    float PositionLerpTimer = 0;
    engine::Ref<engine::Transform> currentParent;
    float speed = 0;

    void StartLerp(bool value);
    // One follow step, once per physics step.
    void TickUpdate();

    void FixedUpdate() override { TickUpdate(); }

private:
    engine::Transform* Bone() const;
};

}  // namespace game
