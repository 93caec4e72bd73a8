#pragma once
// Fades the player's head-look IK in when the camera is behind the player and out while running.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/update_optimizer.h"

namespace engine {
class LookAtIK;
class Rigidbody;
}  // namespace engine

namespace game {

class LookAtIKHandler : public engine::Component, public IUpdateOptimizer {
public:
    engine::Ref<engine::Transform> camera;
    float viewAngle = 150;
    engine::Ref<engine::LookAtIK> LIK;
    engine::Ref<engine::Rigidbody> m_RigidBody;
    bool look = false;
    float w = 0;

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    void Handler();
    static float BoolToFloat(bool b, float t, float f) { return b ? t : f; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

}  // namespace game
