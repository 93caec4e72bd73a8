#pragma once
// Locomotion shared by the player and walking NPCs: turns a move request and a jump into a body turn,
// a rigid-body velocity, a lean of the visual model and the animator's parameters.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/min_max.h"
#include "game/characters/grounder.h"

namespace engine {
class Animator;
class Rigidbody;
class GrounderIK;
}  // namespace engine

namespace game {

class CharacterController : public engine::Component {
public:
    // Authored.
    engine::Ref<engine::Animator> m_Character;  // the visual model's animator; its transform leans
    bool UseRootMotion = true;
    float m_WalkMovementSpeed = 2;
    MinMax m_RunMovementSpeed{2, 5};
    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float m_JumpPower = 12;
    float m_AirMovementSpeed = 5;
    float m_RunDampThreshold = 0.5f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_LeanAngle = 10;
    int ForwardMask = 0;
    float ForwarCastHeight = 0;
    float ForwarCastDistance = 0;
    std::shared_ptr<Grounder> m_Grounder;
    float m_GravityMultiplier = 2;
    float m_GroundCheckDistance = 0.2f;
    float m_GroundCheckDistanceOffset = 0.1f;
    int GroundMask = 0;
    bool m_Strafing = false;

    // Run-time state.
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::Transform> m_Transform;
    engine::Ref<engine::GrounderIK> m_GrounderIK;
    bool m_IsGrounded = false;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    float m_RunAmount = 0;
    float m_OrigGroundCheckDistance = 0;
    float m_OrigGroundCheckOffsetDistance = 0;
    float m_AngleDiff = 0;
    engine::Vec3 m_MoveDirection{0, 0, 1};
    bool m_Jumping = false;
    bool CanMoveForward = true;
    bool Interacting = false;

    // The one entry point, once per frame: move is world space, its length the speed fraction.
    void Move(engine::Vec3 move, bool jump);
    // No collider of ForwardMask within ForwarCastDistance along direction (triggers ignored).
    bool CanMove(const engine::Vec3& direction) const;

    void Start() override;
    // The root-motion step: the animator leaves the body to us; we set the rigid body's velocity.
    void OnAnimatorMove() override;

private:
    void HandleGroundedMovement(bool jump);
    void HandleAirborneMovement();
    void ApplyExtraTurnRotation();
    void UpdateAngleDiff();
    void Lean(const engine::Vec3& localMove);
    void UpdateAnimator(const engine::Vec3& localMove);
    void UpdateConstraints();
    bool started_ = false;
};

}  // namespace game
