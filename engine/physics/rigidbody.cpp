/*
 * Forwards a component's motion calls to its Bullet body while state_ is set, and falls back when
 * it is null. Enabling adds the body to the physics world; disabling or destroying removes it.
 * Without a body, velocities wait in the pending fields, moves go straight to the transform and
 * torques are dropped.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_internal.h"

namespace engine {

Rigidbody::~Rigidbody() {
    if (state_)
        if (auto* pw = world().Get<PhysicsWorld>()) pw->impl().RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(world()).impl().AddBody(*this); }

void Rigidbody::OnDisable() {
    // Get and not Of, so that shutting down doesn't create a physics world.
    if (auto* pw = world().Get<PhysicsWorld>()) pw->impl().RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const { return state_ ? FromBt(state_->body->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!state_) {
        pendingVelocity_ = v;
        return;
    }
    state_->body->setLinearVelocity(ToBt(v));
    // Setting zero leaves a sleeping body asleep.
    if (glm::length(v) > 0) state_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return state_ ? FromBt(state_->body->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!state_) {
        pendingAngular_ = w;
        return;
    }
    state_->body->setAngularVelocity(ToBt(w));
    if (glm::length(w) > 0) state_->body->activate(true);
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    if (isKinematic) return;
    // The floor avoids dividing by a zero mass.
    const float m = std::max(mass, 1e-4f);
    if (!state_) {
        // before the body exists only the instant modes make sense; keep them as velocity
        if (mode == ForceMode::Impulse) pendingVelocity_ += f / m;
        else if (mode == ForceMode::VelocityChange) pendingVelocity_ += f;
        return;
    }
    btRigidBody& b = *state_->body;
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(ToBt(f)); break;
        // Bullet divides by mass, so multiplying first cancels it: 3 on a mass of 2 applies a
        // force of 6 and accelerates by 3. VelocityChange does the same with an impulse.
        case ForceMode::Acceleration: b.applyCentralForce(ToBt(f * m)); break;
        case ForceMode::Impulse: b.applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange: b.applyCentralImpulse(ToBt(f * m)); break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    if (isKinematic || !state_) return;
    btRigidBody& b = *state_->body;
    const btVector3 bt = ToBt(t);
    // world inertia from the local one, so a frozen axis (zero inverse inertia) does not blow up
    const btMatrix3x3& r = b.getWorldTransform().getBasis();
    const btVector3 li = b.getLocalInertia();
    // Rotation times diagonal local inertia times the inverse rotation gives the world inertia
    // that cancels Bullet's division in the mass-free modes.
    const btMatrix3x3 inertia = r.scaled(li) * r.transpose();
    switch (mode) {
        case ForceMode::Force: b.applyTorque(bt); break;
        case ForceMode::Acceleration: b.applyTorque(inertia * bt); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(bt); break;
        case ForceMode::VelocityChange: b.applyTorqueImpulse(inertia * bt); break;
    }
    b.activate(true);
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!state_) {
        transform().SetPosition(p);
        return;
    }
    // Held for the physics step, so position() doesn't change yet and a later call replaces this
    // target.
    state_->hasMovePos = true;
    state_->movePos = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!state_) {
        transform().SetRotation(q);
        return;
    }
    state_->hasMoveRot = true;
    state_->moveRot = q;
}

Vec3 Rigidbody::position() const {
    return state_ ? FromBt(state_->body->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    return state_ ? FromBt(state_->body->getWorldTransform().getRotation()) : transform().rotation();
}

// Without a body the answer is false.
bool Rigidbody::IsSleeping() const { return state_ && !state_->body->isActive(); }

void Rigidbody::WakeUp() {
    if (state_) state_->body->activate(true);
}

}  // namespace engine
