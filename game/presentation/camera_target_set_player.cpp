/*
 * Waits until a game manager exists, then points the virtual camera on this object at the player's
 * model, starting afresh on each enable.
 */
#include "game/presentation/camera_target_set_player.h"

#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/characters/character_controller.h"
#include "game/core/game_manager.h"

namespace game {

void CameraTargetSetPlayer::OnEnable() { StartRoutine(SetTarget()); }

engine::Routine CameraTargetSetPlayer::SetTarget() {
    while (!GameManager::Instance(world())) co_await engine::NextFrame();
    auto* vcam = GetComponent<engine::VirtualCamera>();
    auto* gm = GameManager::Instance(world());
    // With no player, controller or character the model stays null, and the switched-on slots of
    // the camera are then set to null.
    engine::Transform* model = nullptr;
    if (gm && gm->Player)
        if (auto* cc = gm->Player->GetComponent<CharacterController>())
            if (auto* a = cc->m_Character.get()) model = &a->transform();
    if (!vcam) co_return;
    if (SetFollow) vcam->follow = model;
    if (SetLookAt) vcam->lookAt = model;
}

}  // namespace game
