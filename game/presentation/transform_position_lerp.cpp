/*
 * Places the object at a bone plus an offset, once in StartLerp and then on each physics step
 * while LerpPosition is set. The position is written directly, without easing.
 */
#include "game/presentation/transform_position_lerp.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/characters/player.h"

namespace game {

engine::Transform* TransformPositionLerp::Bone() const {
    auto* a = m_Animator.get();
    return a ? a->GetBoneTransform(BoneToFollow) : nullptr;
}

void TransformPositionLerp::StartLerp(bool value) {
    // An animator that is already assigned wins; the player's is looked up only to fill an empty
    // slot.
    if (IsPlayer && !m_Animator) m_Animator = PlayerAnimator(world());
    LerpPosition = value;
    engine::Transform& self = transform();
    engine::Transform* bone = Bone();
    if (bone) self.SetPosition(bone->position() + self.rotation() * PositionOffset);
    if (MakeChild) {
        if (value) {
            // Remembered so that StartLerp(false) can put the object back under it.
            if (auto* p = self.parent()) currentParent = p;
            if (auto* a = m_Animator.get()) self.SetParent(&a->transform(), true);
        } else if (auto* p = currentParent.get()) {
            self.SetParent(p, true);
        }
    }
    if (MakeChildOfBone && bone) self.SetParent(bone, true);
    PositionLerpTimer = 0;
    speed = 0;
}

void TransformPositionLerp::TickUpdate() {
    auto* a = m_Animator.get();
    if (!a || !LerpPosition) return;
    engine::Transform& self = transform();
    if (engine::Transform* bone = Bone()) self.SetPosition(bone->position() + self.rotation() * PositionOffset);
    // The rotation follows the character's root and not the bone, so the limb's own twisting does
    // not turn the object.
    self.SetRotation(a->transform().rotation() * engine::Euler(RotationOffset));
}

}  // namespace game
