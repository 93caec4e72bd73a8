/*
 * Turns a world-space move vector into facing, animator parameters and rigidbody velocity. Move
 * does the deciding: it probes the ground, handles a jump or the fall, then derives the forward,
 * run and turn amounts that the later steps read, so their order matters. OnAnimatorMove uses
 * those stored amounts to set the horizontal velocity and leaves the vertical part to gravity and
 * jumps. The ground check distances are shared state: a jump shrinks them and falling restores
 * them.
 */
#include "game/characters/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/ik.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
}  // namespace

void CharacterController::Start() {
    // Move may already have run this, and a second pass could save shrunken ground check distances
    // as the originals.
    if (started_) return;
    m_Animator = GetComponent<engine::Animator>();
    m_Rigidbody = GetComponent<engine::Rigidbody>();
    m_GrounderIK = gameObject().GetComponentInChildren<engine::GrounderIK>(true);
    if (auto* rb = m_Rigidbody.get()) {
        rb->useGravity = true;
        rb->constraints = engine::kFreezeRotation;
    }
    m_Transform = &transform();
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    m_OrigGroundCheckOffsetDistance = m_GroundCheckDistanceOffset;
    if (!m_Grounder) engine::Log::Error("There is No Grounder Assign To this Object");
    started_ = true;
}

void CharacterController::Move(Vec3 move, bool jump) {
    if (!m_Grounder) return;
    // A driver may call before our first frame (same-frame start order is not fixed).
    if (!started_) Start();
    engine::Transform& body = transform();

    // Interacting was read from the animator at the end of the previous Move.
    if (Interacting) move = Vec3(0);
    m_MoveDirection = move;
    // With no input the direction becomes the body's own forward, which makes the angle difference
    // zero.
    if (glm::length(move) == 0) m_MoveDirection = body.forward();
    // Only longer vectors are shortened, so a half-pushed stick still walks slowly. (1, 0, 1)
    // becomes about (0.71, 0, 0.71).
    if (glm::length(move) > 1) move = glm::normalize(move);
    // From here on z is forward and x is sideways relative to the body.
    move = body.InverseTransformDirection(move);

    m_IsGrounded = m_Grounder->Grounded(body, m_GroundCheckDistance, m_GroundCheckDistanceOffset, GroundMask, this);
    if (m_IsGrounded)
        HandleGroundedMovement(jump);
    else
        HandleAirborneMovement();

    CanMoveForward = CanMove(body.forward());
    // An obstacle stops forward movement but not turning, so the character can still turn away
    // from it.
    m_ForwardAmount = CanMoveForward ? move.z : 0;
    // Runs from 0 to 100: a forward amount of 0.8 gives 80, and moving backwards gives 0.
    m_RunAmount = 100 * std::clamp(m_ForwardAmount, 0.0f, 1.0f);
    // Radians from straight ahead: 0 forward, about 1.57 for a pure right, and 0 for no input.
    m_TurnAmount = std::atan2(move.x, move.z);

    ApplyExtraTurnRotation();
    UpdateAngleDiff();
    Lean(move);
    UpdateAnimator(move);

    if (auto* ik = m_GrounderIK.get()) {
        const float dt = world().time().deltaTime();
        // Eases at 2 per second, so going from 1 to 0.5 takes a quarter of a second.
        ik->weight = engine::MoveTowards(ik->weight, m_IsGrounded ? 1.0f : 0.5f, 2 * dt);
    }
    UpdateConstraints();
}

bool CharacterController::CanMove(const Vec3& direction) const {
    // A distance of zero or less switches the check off. A zero direction is let through because
    // it cannot be normalized.
    if (ForwarCastDistance <= 0 || glm::length(direction) == 0) return true;
    const Vec3 origin = transform().position() + Vec3(0, ForwarCastHeight, 0);
    engine::RaycastHit hit;
    return !engine::PhysicsWorld::Of(world()).Raycast(origin, glm::normalize(direction), hit, ForwarCastDistance,
                                                      ForwardMask, engine::QueryTriggerInteraction::Ignore);
}

void CharacterController::HandleGroundedMovement(bool jump) {
    if (!jump || !m_IsGrounded) return;
    if (auto* a = m_Animator.get()) a->CrossFadeInFixedTime("Jump", 0.1f);
    // Keeps the probe from finding the ground just left; HandleAirborneMovement sets the distances
    // again on later frames.
    m_GroundCheckDistance = 0;
    m_GroundCheckDistanceOffset = 0;
    if (auto* rb = m_Rigidbody.get()) {
        // Y is frozen while grounded, so it must be freed for the jump velocity to lift the body.
        rb->constraints = engine::RigidbodyConstraints(rb->constraints & ~engine::kFreezePositionY);
        const Vec3 v = rb->velocity();
        rb->SetVelocity(Vec3(v.x, m_JumpPower, v.z));
    }
    // The rest of this Move must see the character as airborne, or UpdateConstraints would freeze
    // Y again at once.
    m_IsGrounded = false;
    if (auto* a = m_Animator.get()) a->applyRootMotion = false;
}

void CharacterController::HandleAirborneMovement() {
    auto* rb = m_Rigidbody.get();
    if (!rb) return;
    const Vec3 g = engine::PhysicsWorld::Of(world()).gravity();
    // The body's own gravity already applies g, so only the difference is added; a multiplier of 1
    // adds nothing.
    rb->AddForce(g * m_GravityMultiplier - g, engine::ForceMode::Force);
    // Full reach returns only once the body falls; while it rises the probe stays tiny.
    if (rb->velocity().y < 0) {
        m_GroundCheckDistance = m_OrigGroundCheckDistance;
        m_GroundCheckDistanceOffset = m_OrigGroundCheckOffsetDistance;
    } else {
        m_GroundCheckDistance = 0.01f;
        m_GroundCheckDistanceOffset = 0.01f;
    }
}

void CharacterController::ApplyExtraTurnRotation() {
    const float turnSpeed = engine::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    // The turn amount is in radians but serves as a plain factor: 1.57 at a turn speed of 180 over
    // 0.02 s turns about 5.7 degrees.
    const float degrees = m_TurnAmount * turnSpeed * world().time().deltaTime();
    transform().Rotate(Vec3(0, degrees, 0));
}

// Runs after the turn, so it holds the angle still left to cover. DeltaAngle takes the short way
// round: from 170 to -170 is 20, not -340.
void CharacterController::UpdateAngleDiff() {
    const Vec3 f = transform().forward();
    const float bodyYaw = std::atan2(f.x, f.z) * kRadToDeg;
    const float moveYaw = std::atan2(m_MoveDirection.x, m_MoveDirection.z) * kRadToDeg;
    m_AngleDiff = engine::DeltaAngle(bodyYaw, moveYaw);
}

// Tilts only the model, leaving upright the body transform that movement and ground checks use. In
// the air the last lean is kept.
void CharacterController::Lean(const Vec3& localMove) {
    auto* model = m_Character.get();
    if (!m_IsGrounded || !model) return;
    const float pitch = m_LeanAngle * localMove.z * std::clamp(m_RunAmount, 0.0f, 1.0f);
    const engine::Quat target = engine::Euler(pitch, 0, -m_LeanAngle * localMove.x);
    engine::Transform& t = model->transform();
    t.SetLocalRotation(engine::Slerp(t.localRotation(), target, 5 * world().time().deltaTime()));
}

void CharacterController::UpdateAnimator(const Vec3& localMove) {
    auto* a = m_Animator.get();
    if (!a) return;
    const float dt = world().time().deltaTime();
    // These two flags are owned by the animator and only read here.
    m_Jumping = a->GetBool("Jumping");
    Interacting = a->GetBool("Interacting");
    a->SetFloat("Walk", m_ForwardAmount, 0.1f, dt);
    a->SetFloat("Turn", m_TurnAmount, 0.1f, dt);
    a->SetFloat("Run", m_ForwardAmount <= 0.75f ? 3.0f : m_RunAmount, m_RunDampThreshold, dt);
    a->SetBool("OnGround", m_IsGrounded);
    a->SetBool("CanMove", CanMoveForward);
    const float vy = m_Rigidbody ? m_Rigidbody->velocity().y : 0.0f;
    a->SetFloat("JumpHeight", m_IsGrounded ? 0.0f : vy, 0.1f, dt);
    a->SetFloat("JumpForward", m_ForwardAmount, 0.1f, dt);
    // Touching ground with the jump flag still set means a landing. The forward amount picks the
    // standing or running clip, and the name test avoids restarting one that is already current.
    if (m_Jumping && m_IsGrounded) {
        const auto state = a->GetCurrentAnimatorStateInfo(0);
        if (m_ForwardAmount <= 0.1f) {
            if (!state.IsName("Land")) a->CrossFadeInFixedTime("Land", 0.1f);
        } else if (!state.IsName("RunLand")) {
            a->CrossFadeInFixedTime("RunLand", 0.1f);
        }
    }
    a->SetFloat("AngleDeltaRad", m_AngleDiff * kDegToRad);
    a->speed = (m_IsGrounded && glm::length(localMove) > 0) ? m_AnimSpeedMultiplier : 1.0f;
}

void CharacterController::UpdateConstraints() {
    auto* rb = m_Rigidbody.get();
    if (!rb) return;
    if (m_IsGrounded)
        rb->constraints = engine::RigidbodyConstraints(engine::kFreezePositionY | engine::kFreezeRotation);
    else
        rb->constraints = engine::RigidbodyConstraints(rb->constraints & ~engine::kFreezePositionY);
}

void CharacterController::OnAnimatorMove() {
    auto* rb = m_Rigidbody.get();
    if (!rb || !m_Grounder) return;
    const float dt = world().time().deltaTime();
    const Vec3 f = transform().forward();
    const Vec3 fwd(f.x, 0, f.z);
    Vec3 h(0);
    // A frame of zero length also comes here, which keeps the root motion branch from dividing by
    // zero.
    if (!m_IsGrounded || m_Jumping || dt <= 0) {
        h = fwd * m_AirMovementSpeed * m_ForwardAmount;
    } else if (UseRootMotion) {
        const Vec3 d = m_Animator ? m_Animator->deltaPosition() : Vec3(0);
        // Turns the clip's displacement into a velocity: 0.05 units in 0.02 s is 2.5 units per
        // second at a multiplier of 1.
        h = Vec3(d.x, 0, d.z) * m_MoveSpeedMultiplier / dt;
    } else if (!m_Strafing) {
        float speed = m_WalkMovementSpeed;
        if (m_ForwardAmount >= 0.75f)
            speed = engine::Lerp(m_RunMovementSpeed.Min(), m_RunMovementSpeed.Max(), m_RunAmount);
        h = fwd * speed * m_ForwardAmount;
    } else {
        const Vec3 r = transform().right();
        h = fwd * m_MoveSpeedMultiplier * m_ForwardAmount + Vec3(r.x, 0, r.z) * m_MoveSpeedMultiplier * m_TurnAmount;
    }
    rb->SetVelocity(Vec3(h.x, rb->velocity().y, h.z));
}

}  // namespace game
