/*
 * Describes the camera and interpolation components to the reflection registry under fixed names,
 * so that authored data and event lists can set their fields and call their operations.
 * RegisterPresentationTypes is the entry point and runs one helper for the camera types and one
 * for the pinning and fading types. The helpers keep no state of their own; what they add lives in
 * the registry passed in.
 */
#include "game/presentation/register.h"

#include "engine/anim/animator.h"
#include "engine/anim/ik.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/orbit_camera.h"
#include "engine/physics/vehicle.h"
#include "engine/reflect/registry.h"
#include "game/characters/controller_input_manager.h"
#include "game/core/game_manager.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/camera_target_set_player.h"
#include "game/presentation/camera_update_changer.h"
#include "game/presentation/lerp_value.h"
#include "game/presentation/main_camera_blend_controller.h"
#include "game/presentation/transform_position_lerp.h"

namespace game {

// The strings are the names that authored data uses, so renaming a C++ member is harmless here
// while changing its string breaks the link.
static void RegisterCameraRig(engine::reflect::Registry& r) {
    using M = CameraManager;
    // Members that change at run time, such as the look and tilt angles, are left out.
    // CameraRotateTo and CameraReset have empty bodies but stay listed so that event lists naming
    // them still find an operation.
    r.type<M>("CameraManager")
        .field("InitFromGameManager", &M::InitFromGameManager)
        .field("CameraBrain", &M::CameraBrain)
        .field("FollowTarget", &M::FollowTarget)
        .field("FollowTargetOffset", &M::FollowTargetOffset)
        .field("CarCamera", &M::CarCamera)
        .field("MainCamera", &M::MainCamera)
        .field("DefaultCameraShaker", &M::DefaultCameraShaker)
        .field("m_TurnSpeed", &M::m_TurnSpeed)
        .field("m_TurnSmoothing", &M::m_TurnSmoothing)
        .op("Init", &M::Init)
        .op("CameraInputCheck", &M::CameraInputCheck)
        .op("CameraResetBack", &M::CameraResetBack)
        .op("ChangeToDriveMode", &M::ChangeToDriveMode)
        .op("ChangeCameraUpdateMode", &M::ChangeCameraUpdateMode)
        .op("Shake", &M::Shake)
        .op("CameraRotateTo", &M::CameraRotateTo)
        .op("CameraReset", &M::CameraReset);
    r.type<CameraUpdateChanger>("CameraUpdateChanger")
        .field("m_UpdateMethod", &CameraUpdateChanger::m_UpdateMethod)
        .op("ChangeCameraUpdateMode", &CameraUpdateChanger::ChangeCameraUpdateMode);
    r.type<MainCameraBlendController>("MainCameraBlendController")
        .field("Blend", &MainCameraBlendController::Blend)
        .op("setCamera", &MainCameraBlendController::setCamera);
    // It has no operation to list, since enabling the component is what starts it.
    r.type<CameraTargetSetPlayer>("CameraTargetSetPlayer")
        .field("SetFollow", &CameraTargetSetPlayer::SetFollow)
        .field("SetLookAt", &CameraTargetSetPlayer::SetLookAt);
}

// Registers the solver fades, the bone enumeration and the component that pins an object to a
// bone.
static void RegisterInterpolation(engine::reflect::Registry& r) {
    // Event lists pass one solver; it may be a look-at or a full-body one.
    auto fade = [](LerpValue& s, engine::Component* c, bool in) {
        // The runtime type picks the overload. A null or a component of another type fails both
        // casts, and the call does nothing.
        if (auto* look = dynamic_cast<engine::LookAtIK*>(c))
            in ? s.Lerp(look) : s.Unlerp(look);
        else if (auto* body = dynamic_cast<engine::FullBodyBipedIK*>(c))
            in ? s.Lerp(body) : s.Unlerp(body);
    };
    // Lerp and Unlerp are overloaded, so a plain member pointer would be ambiguous; lambdas taking
    // a general component stand in. They copy the helper because it is a local that is gone once
    // this function returns.
    r.type<LerpValue>("LerpValue")
        .field("IK", &LerpValue::IK)
        .field("Duration", &LerpValue::Duration)
        .opFn<engine::Component*>("Lerp", [fade](LerpValue& s, engine::Component* c) { fade(s, c, true); })
        .opFn<engine::Component*>("Unlerp", [fade](LerpValue& s, engine::Component* c) { fade(s, c, false); });

    // Another registration may have added the enumeration to the same registry already, so it is
    // added only when absent. Its registered name differs from the C++ one, and data has to use
    // the registered name.
    if (!r.FindEnum(typeid(engine::HumanBone))) {
        r.enumeration<engine::HumanBone>(
            "HumanBodyBones",
            {{"Hips", engine::HumanBone::Hips},
             {"Spine", engine::HumanBone::Spine},
             {"Chest", engine::HumanBone::Chest},
             {"Neck", engine::HumanBone::Neck},
             {"Head", engine::HumanBone::Head},
             {"LeftUpperArm", engine::HumanBone::LeftUpperArm},
             {"LeftLowerArm", engine::HumanBone::LeftLowerArm},
             {"LeftHand", engine::HumanBone::LeftHand},
             {"RightUpperArm", engine::HumanBone::RightUpperArm},
             {"RightLowerArm", engine::HumanBone::RightLowerArm},
             {"RightHand", engine::HumanBone::RightHand},
             {"LeftUpperLeg", engine::HumanBone::LeftUpperLeg},
             {"LeftLowerLeg", engine::HumanBone::LeftLowerLeg},
             {"LeftFoot", engine::HumanBone::LeftFoot},
             {"RightUpperLeg", engine::HumanBone::RightUpperLeg},
             {"RightLowerLeg", engine::HumanBone::RightLowerLeg},
             {"RightFoot", engine::HumanBone::RightFoot}});
    }
    using T = TransformPositionLerp;
    // BoneToFollow is of the enumeration handled just above. The timer, the speed and the
    // remembered parent are working state and are not exposed.
    r.type<T>("TransformPositionLerp")
        .field("IsPlayer", &T::IsPlayer)
        .field("MakeChild", &T::MakeChild)
        .field("MakeChildOfBone", &T::MakeChildOfBone)
        .field("m_Animator", &T::m_Animator)
        .field("BoneToFollow", &T::BoneToFollow)
        .field("PositionOffset", &T::PositionOffset)
        .field("RotationOffset", &T::RotationOffset)
        .field("LerpPosition", &T::LerpPosition)
        .field("PositionLerpSpeed", &T::PositionLerpSpeed)
        .op("StartLerp", &T::StartLerp);
}

// RegisterGameTypes calls this after the core, level flow and character types.
void RegisterPresentationTypes(engine::reflect::Registry& r) {
    RegisterCameraRig(r);
    RegisterInterpolation(r);
}

}  // namespace game
