/*
 * Pins a character's hands to this object through full-body IK and hand posers. SetIk(true)
 * records the object with the game manager, resolves missing references, starts the optional lerp,
 * then sets effector weights and finger poses; SetIk(false) runs the same steps with weight 0 and
 * no pose source. With Manual off, enabling and disabling the component drive it.
 */
#include "game/characters/state_ik.h"

#include "engine/anim/animator.h"
#include "engine/anim/ik.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/characters/player.h"
#include "game/presentation/transform_position_lerp.h"

namespace game {

void StateIK::Awake() {
    // Reset returns the object to this pose, so it has to be captured before anything moves the
    // object.
    DefaultPos = transform().position();
    DefaultRot = transform().rotation();
}

void StateIK::OnEnable() {
    if (!Manual) SetIk(true);
}

void StateIK::OnDisable() {
    if (!Manual) SetIk(false);
}

namespace {
void SetEffector(engine::FullBodyBipedIK* body, engine::IKEffector engine::FullBodyBipedIK::*which,
                 engine::Transform* target, float w, bool position, bool rotation, const std::string& who) {
    // An unset hand is skipped before the body check, so an object without hand targets needs no
    // IK body and logs no error.
    if (!target) return;
    if (!body) {
        engine::Log::Error("StateIK on " + who + ": hand targets are set but no full-body IK was found");
        return;
    }
    engine::IKEffector& e = body->*which;
    e.target = target;
    // A flag that is off leaves the matching weight as it was rather than clearing it.
    if (position) e.positionWeight = w;
    if (rotation) e.rotationWeight = w;
}

void SetPoser(engine::HandPoser* poser, engine::Transform* source, bool state) {
    if (!poser) return;
    poser->poseRoot = state ? source : nullptr;
    poser->SetEnabled(state);
}
}  // namespace

void StateIK::SetIk(bool state) {
    RegisterHeld(state);
    if (!m_lerp) m_lerp = GetComponent<TransformPositionLerp>();
    if (IsPlayer && !Body)
        if (auto* player = PlayerAnimator(world()))
            Body = player->gameObject().GetComponentInChildren<engine::FullBodyBipedIK>(true);
    if (auto* l = m_lerp.get()) l->StartLerp(state);
    const float w = state ? 1.0f : 0.0f;
    const std::string who = gameObject().path();
    SetEffector(Body.get(), &engine::FullBodyBipedIK::leftHandEffector, LeftHand.get(), w, EffectPostion,
                EffectRotation, who);
    SetEffector(Body.get(), &engine::FullBodyBipedIK::rightHandEffector, RightHand.get(), w, EffectPostion,
                EffectRotation, who);
    SetPoser(RightHandPoser.get(), RightHandPoseTransfrom.get(), state);
    SetPoser(LeftHandPoser.get(), LeftHandPoseTransForm.get(), state);
}

void StateIK::Reset() {
    SetIk(false);
    transform().SetPositionAndRotation(DefaultPos, DefaultRot);
}

}  // namespace game
