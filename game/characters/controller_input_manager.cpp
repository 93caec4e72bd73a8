/*
 * Turns the Horizontal and Vertical axes plus the Jump and Run buttons into one
 * CharacterController::Move call per tick. Enabling registers TickUpdate with GameManager and
 * disabling removes it, while Start finds the camera and the controller. InputHandler builds a
 * world-space vector from the camera's ground-plane forward and its right axis.
 */
#include "game/characters/controller_input_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/characters/camera_lookup.h"
#include "game/characters/character_controller.h"
#include "game/core/game_manager.h"

namespace game {

using engine::Vec3;

void ControllerInputManager::AddUpdate() {
    GameManager::AddTick(world(), BoundCallback::Bind<&ControllerInputManager::TickUpdate>(this));
}

void ControllerInputManager::RemoveUpdate() {
    GameManager::RemoveTick(world(), BoundCallback::Bind<&ControllerInputManager::TickUpdate>(this));
}

void ControllerInputManager::OnEnable() { AddUpdate(); }
void ControllerInputManager::OnDisable() { RemoveUpdate(); }

void ControllerInputManager::Start() {
    if (!m_Cam) m_Cam = MainCameraTransform(world());
    if (!m_Cam)
        engine::Log::Warning(
            "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
            "camera-relative controls.");
    m_Character = GetComponent<CharacterController>();
}

void ControllerInputManager::TickUpdate() { InputHandler(); }

void ControllerInputManager::InputHandler() {
    auto* character = m_Character.get();
    // With control off, a zero move is still sent so that the controller keeps being driven and is
    // asked to stand still.
    if (!CanControl) {
        if (character) character->Move(Vec3(0), false);
        return;
    }
    auto* input = world().Get<engine::Input>();
    const float h = input ? input->GetAxisRaw("Horizontal") : 0.0f;
    const float v = input ? input->GetAxisRaw("Vertical") : 0.0f;
    if (!m_Jump) m_Jump = input && input->GetButtonDown("Jump");

    if (auto* cam = m_Cam.get()) {
        Vec3 f = cam->forward();
        f.y = 0;
        // A camera looking straight down has no ground-plane forward; keep the last one.
        if (glm::length(f) > 1e-6f) m_CamForward = glm::normalize(f);
        m_Move = v * m_CamForward + h * cam->right();
    } else {
        // Without a camera the stick maps straight to world axes: forward is +Z and right is +X.
        m_Move = v * Vec3(0, 0, 1) + h * Vec3(1, 0, 0);
    }
    if (input && input->GetButtonDown("Run")) m_Run = !m_Run;
    // Run is a toggle, not a hold; while it is off, a stick pushed fully forward gives length 0.5
    // instead of 1.
    if (!m_Run) m_Move *= 0.5f;

    if (character) character->Move(m_Move, m_Jump);
    m_Jump = false;
}

}  // namespace game
