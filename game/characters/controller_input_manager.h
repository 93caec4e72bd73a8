#pragma once
// Reads the on-screen stick and buttons each frame and drives the player's locomotion camera-relatively.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/update_optimizer.h"

namespace game {

class CharacterController;

class ControllerInputManager : public engine::Component, public IUpdateOptimizer {
public:
    bool CanControl = true;
    engine::Ref<CharacterController> m_Character;
    engine::Ref<engine::Transform> m_Cam;
    engine::Vec3 m_CamForward{0, 0, 1};
    engine::Vec3 m_Move{0};
    bool m_Jump = false;
    bool m_Run = false;

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    void InputHandler();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

}  // namespace game
