// The game manager's work on the player rig: dress, control lock, placement, driving and carrying.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"
#include "game/characters/action_trigger.h"
#include "game/characters/character_controller.h"
#include "game/characters/controller_input_manager.h"
#include "game/characters/state_ik.h"
#include "game/core/as_methods.h"
#include "game/core/game_manager.h"
#include "game/core/keeper_links.h"
#include "game/core/prefs.h"
#include "game/core/ui_manager.h"
#include "game/frontend/pref_keys.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/transform_position_lerp.h"

namespace game {

// Caches the player's input component in Controller, which SetControlls works through. Without a
// Player the old value stays, so this has to run after Player is set and again if Player changes.
void GameManager::TakeController() {
    if (Player) Controller = Player->GetComponent<ControllerInputManager>();
}

// Moves just the camera manager to walking mode; unlike ChangeToDriveMode(false), it leaves body,
// collider, car and UI alone.
void GameManager::EnterWalkingControls() {
    if (auto* cam = CameraManager::Instance(world())) cam->ChangeToDriveMode(false);
}

// The stored number picks the body: 0 is female, 1 is male, and an unset key reads 0, so a fresh
// store gives the female. Anything else, say 2, logs a warning and changes neither body.
void GameManager::SwitchToOtherPlayer() {
    const int character = Prefs::Get(world(), PrefKeys::Character);
    if (character != 0 && character != 1) {
        engine::Log::Warning("Index out of range!");
        return;
    }
    const bool female = character == 0;
    engine::GameObject* wear = female ? FemaleChar.get() : maleChar.get();
    engine::GameObject* other = female ? maleChar.get() : FemaleChar.get();
    if (wear) wear->SetActive(true);
    if (other) other->SetActive(false);
    if (!Player) return;
    Player->SetAvatar(female ? FemaleAvatar : maleAvatar);
    if (wear) wear->transform().SetAsFirstSibling();
    if (auto* cc = Player->GetComponent<CharacterController>())
        cc->m_Character = wear ? wear->GetComponent<engine::Animator>() : nullptr;
    if (female) Player->SetRuntimeAnimatorController(FemaleController);
    // Rebinding comes last so that it takes in the avatar, controller and sibling order set above.
    Player->Rebind();
}

// Sets a flag on the cached controller and leaves the component enabled; ChangeToDriveMode is the
// one that switches the component itself. Does nothing while Controller is empty.
void GameManager::SetControlls(bool value) {
    if (Controller) Controller->CanControl = value;
}

void GameManager::SetPlayerPosition(engine::Transform* t) {
    if (!t || !Player) return;
    ASMethods::Align(Player->transform(), *t);
    // Follows the move, since the camera is placed behind the player's new position.
    Links::CameraResetBack(world());
}

void GameManager::DriveCar(int index) {
    // the authored caller keeps index in range; a bad one is reported instead of read past the end
    if (index < 0 || index >= int(Cars.size())) {
        engine::Log::Error(engine::Str("DriveCar: no vehicle ", index, " of ", Cars.size()));
        return;
    }
    // Both members are filled before the switch because ChangeToDriveMode reads them, and they
    // stay set so that a later ChangeToDriveMode(false) can stop the same car and action.
    Car = Cars[size_t(index)].Car;
    Act = Cars[size_t(index)].Act;
    ChangeToDriveMode(true);
}

// Handles both directions with one flag. Missing parts are skipped one by one, so a partly wired
// rig still switches the rest.
void GameManager::ChangeToDriveMode(bool isDrive) {
    engine::GameObject* player = Player ? &Player->gameObject() : nullptr;
    if (player) {
        // Forces do not move a kinematic body, so while driving the player follows the car through
        // its parent transform.
        if (auto* body = player->GetComponent<engine::Rigidbody>()) body->SetKinematic(isDrive);
        if (auto* col = player->GetComponent<engine::Collider>()) col->SetEnabled(!isDrive);
        if (auto* input = player->GetComponent<ControllerInputManager>()) input->SetEnabled(!isDrive);
        if (auto* cc = player->GetComponent<CharacterController>()) cc->SetEnabled(!isDrive);
    }
    if (auto* car = Car.get()) {
        car->SetControl(isDrive);
        if (isDrive) {
            car->StartEngine();
        } else {
            car->StopEngine();
        }
    }
    auto* cam = CameraManager::Instance(world());
    if (cam) cam->ChangeToDriveMode(isDrive);
    if (auto* ui = UIManager::Instance(world())) ui->ChangeToDriveMode(isDrive);
    if (isDrive) {
        engine::Log::Info("Enter");
        // Car may be empty here, as this method can be called without DriveCar first.
        if (player && Car) player->transform().SetParent(&Car->transform(), true);
        if (auto* act = Act.get()) act->SetAction();
        if (cam && cam->CarCamera && Car) cam->CarCamera->SetTarget(&Car->transform());
    } else if (auto* act = Act.get()) {
        act->StopAction();
    }
    // Runs in both directions, after the mode and the camera target are set, so the reset works
    // from the new state.
    if (cam) cam->CameraResetBack();
    GoogleAnalytic("Using Car");
}

void GameManager::MakeChild() {
    if (!currentobject || !container) return;
    currentobject->transform().SetParent(&container->transform(), true);
    auto& holder = container->transform();
    if (holder.childCount() == 0) return;
    // The first child is the one parked, which is currentobject when the container was empty
    // before the call.
    auto& parked = holder.GetChild(0)->gameObject();
    if (auto* lerp = parked.GetComponent<TransformPositionLerp>()) lerp->SetEnabled(false);
    if (auto* ik = parked.GetComponent<StateIK>()) ik->SetEnabled(false);
    holder.GetChild(0)->SetLocalPositionAndRotation(engine::Vec3(0), engine::Identity());
}

// Reverses the parking done by MakeChild. The IK search goes through the container's children, so
// it has to run before currentobject moves away to the player.
void GameManager::UnChild() {
    if (Trigger) Trigger->SetActive(true);
    if (container)
        if (auto* ik = container->GetComponentInChildren<StateIK>(true)) {
            ik->SetEnabled(true);
            ik->SetIk(true);
        }
    if (!currentobject) return;
    if (Player) currentobject->transform().SetParent(&Player->transform(), true);
    if (auto* lerp = currentobject->GetComponent<TransformPositionLerp>()) lerp->SetEnabled(true);
}

}  // namespace game
