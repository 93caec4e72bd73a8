/*
 * Tells the reflection registry which members of the character types can be reached by name, with
 * field for data and op for callable methods. Members are given as pointers, so a rename fails to
 * compile here, but the string beside it has to be changed by hand.
 */
#include "game/characters/register.h"

#include "engine/anim/animator.h"
#include "engine/anim/ik.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/registry.h"
#include "game/characters/action_trigger.h"
#include "game/characters/character_controller.h"
#include "game/characters/controller_input_manager.h"
#include "game/characters/grounder.h"
#include "game/characters/humanoid_behavior.h"
#include "game/characters/look_at_ik_handler.h"
#include "game/characters/state_ik.h"
#include "game/core/animation_event_triggers.h"
#include "game/presentation/transform_position_lerp.h"

namespace game {

static void RegisterLocomotion(engine::reflect::Registry& r) {
    // MinMax may already be in the registry, so it is added only when Find gives nothing. It goes
    // in ahead of CharacterController, whose m_RunMovementSpeed has this type.
    if (!r.Find(typeid(MinMax))) r.record<MinMax>("MinMax").field("min", &MinMax::min).field("max", &MinMax::max);
    // Grounder is an Asset held through a shared pointer, not a component, hence settings instead
    // of type.
    r.settings<Grounder>("Grounder")
        .field("HandleRotation", &Grounder::HandleRotation)
        .field("PositionSpeed", &Grounder::PositionSpeed)
        .field("RotationSpeed", &Grounder::RotationSpeed)
        .field("GroundCheckOffset", &Grounder::GroundCheckOffset)
        .field("Debuging", &Grounder::Debuging);
    using C = CharacterController;
    // Only the authored block of the class is listed; m_IsGrounded, m_TurnAmount and the other
    // run-time members stay out. Odd spellings such as ForwarCastHeight match the member names
    // exactly.
    r.type<C>("CharacterController")
        .field("m_Character", &C::m_Character)
        .field("UseRootMotion", &C::UseRootMotion)
        .field("m_WalkMovementSpeed", &C::m_WalkMovementSpeed)
        .field("m_RunMovementSpeed", &C::m_RunMovementSpeed)
        .field("m_MovingTurnSpeed", &C::m_MovingTurnSpeed)
        .field("m_StationaryTurnSpeed", &C::m_StationaryTurnSpeed)
        .field("m_JumpPower", &C::m_JumpPower)
        .field("m_AirMovementSpeed", &C::m_AirMovementSpeed)
        .field("m_RunDampThreshold", &C::m_RunDampThreshold)
        .field("m_MoveSpeedMultiplier", &C::m_MoveSpeedMultiplier)
        .field("m_AnimSpeedMultiplier", &C::m_AnimSpeedMultiplier)
        .field("m_LeanAngle", &C::m_LeanAngle)
        .field("ForwardMask", &C::ForwardMask)
        .field("ForwarCastHeight", &C::ForwarCastHeight)
        .field("ForwarCastDistance", &C::ForwarCastDistance)
        .field("m_Grounder", &C::m_Grounder)
        .field("m_GravityMultiplier", &C::m_GravityMultiplier)
        .field("m_GroundCheckDistance", &C::m_GroundCheckDistance)
        .field("m_GroundCheckDistanceOffset", &C::m_GroundCheckDistanceOffset)
        .field("GroundMask", &C::GroundMask)
        .field("m_Strafing", &C::m_Strafing);
}

static void RegisterPlayer(engine::reflect::Registry& r) {
    using I = ControllerInputManager;
    // CanControl is a plain field, so SetCanControl wraps the assignment in a lambda. A preset
    // m_Cam survives Start, which looks for the main camera only when it is empty, whereas
    // m_Character is replaced there by the controller on the same object.
    r.type<I>("ControllerInputManager")
        .field("CanControl", &I::CanControl)
        .field("m_Character", &I::m_Character)
        .field("m_Cam", &I::m_Cam)
        .opFn<bool>("SetCanControl", [](I& s, bool on) { s.CanControl = on; });

    using H = HumanoidBehavior;
    // ActionEvents is the one operation here that takes an argument, the event name.
    // ActionPerforming and CurrentTrigger are left out; SetAction fills them at run time.
    r.type<H>("HumanoidBehavior")
        .field("CharacterName", &H::CharacterName)
        .field("DefaultAction", &H::DefaultAction)
        .field("m_Animator", &H::m_Animator)
        .op("Init", &H::Init)
        .op("SetDefaultState", &H::SetDefaultState)
        .op("StopAction", &H::StopAction)
        .op("ActionEvents", &H::ActionEvents);

    using A = ActionTrigger;
    // SetAction is the same method that HumanoidBehavior::SetDefaultState calls on its
    // DefaultAction.
    r.type<A>("ActionTrigger")
        .field("IsPlayer", &A::IsPlayer)
        .field("ActionToPerform", &A::ActionToPerform)
        .field("Behavior", &A::Behavior)
        .field("AnimationEvents", &A::AnimationEvents)
        .field("TeleportPosition", &A::TeleportPosition)
        .field("Lerp", &A::Lerp)
        .field("LerpSpeed", &A::LerpSpeed)
        .field("Ik", &A::Ik)
        .field("OnActionStart", &A::OnActionStart)
        .field("OnActionStop", &A::OnActionStop)
        .field("PositionSetTimer", &A::PositionSetTimer)
        .field("PositionLerpTimer", &A::PositionLerpTimer)
        .op("SetAction", &A::SetAction)
        .op("StopAction", &A::StopAction);

    using S = StateIK;
    // DefaultPos and DefaultRot are left out, as Awake overwrites them. Body and m_lerp may stay
    // empty because SetIk looks them up, Body only when IsPlayer is set.
    r.type<S>("StateIK")
        .field("Manual", &S::Manual)
        .field("IsPlayer", &S::IsPlayer)
        .field("Body", &S::Body)
        .field("EffectPostion", &S::EffectPostion)
        .field("EffectRotation", &S::EffectRotation)
        .field("RightHand", &S::RightHand)
        .field("LeftHand", &S::LeftHand)
        .field("RightHandPoser", &S::RightHandPoser)
        .field("LeftHandPoser", &S::LeftHandPoser)
        .field("RightHandPoseTransfrom", &S::RightHandPoseTransfrom)
        .field("LeftHandPoseTransForm", &S::LeftHandPoseTransForm)
        .field("m_lerp", &S::m_lerp)
        .op("SetIk", &S::SetIk)
        .op("Reset", &S::Reset);

    using L = LookAtIKHandler;
    // Start overwrites LIK with the component on the same object, and m_RigidBody too whenever a
    // player animator exists; camera and viewAngle are used as given.
    r.type<L>("LookAtIKHandler")
        .field("camera", &L::camera)
        .field("viewAngle", &L::viewAngle)
        .field("LIK", &L::LIK)
        .field("m_RigidBody", &L::m_RigidBody);
}

void RegisterCharacterTypes(engine::reflect::Registry& r) {
    RegisterLocomotion(r);
    RegisterPlayer(r);
}

}  // namespace game
