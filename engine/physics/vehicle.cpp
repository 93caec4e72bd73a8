/*
 * Drives a car through Bullet's raycast vehicle and trails a camera behind a target. Build ties
 * the Rigidbody's Bullet body, a ray caster and the wheels together in a VehicleState, and Release
 * undoes it. FixedUpdate rebuilds when the chassis is missing or has changed, then turns throttle,
 * brake and steer into wheel forces. The camera works on transforms alone, in LateUpdate.
 */
#include "engine/physics/vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/bullet_internal.h"

namespace engine {

namespace {

// Wheel rays see solid ground only: not triggers, not the car itself or what rides in it.
struct VehicleRays : btVehicleRaycaster {
    btDiscreteDynamicsWorld* world = nullptr;
    Rigidbody* self = nullptr;
    int mask = ~0;
    struct Cb : btCollisionWorld::ClosestRayResultCallback {
        Cb(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* p = static_cast<const PhysObject*>(o->getUserPointer());
            if (!p || p->trigger) return false;
            if (!(proxy->m_collisionFilterGroup & btBroadphaseProxy::AllFilter)) return false;
            Rigidbody* owner = p->body ? p->body->owner : p->attached;
            // Static ground has no owner and passes, as self is the car's own Rigidbody.
            if (owner == self) return false;
            const int layer = p->collider ? p->collider->gameObject().layer() : p->body->owner->gameObject().layer();
            return (mask & (1 << layer)) != 0;
        }
        Rigidbody* self = nullptr;
        int mask = ~0;
    };
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& res) override {
        Cb cb(from, to);
        cb.self = self;
        cb.mask = mask;
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        res.m_hitPointInWorld = cb.m_hitPointWorld;
        res.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        res.m_distFraction = cb.m_closestHitFraction;
        // The vehicle takes a non-null result as ground under the wheel and null as a wheel in the
        // air.
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
};

}  // namespace

// Member order matters: vehicle is destroyed before the rays it points to. The struct lives on the
// heap, so that pointer stays good.
struct VehicleState {
    PhysicsImpl* physics = nullptr;
    btRigidBody* chassis = nullptr;
    VehicleRays rays;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<WheelSettings> wheels;
};

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() { Release(); }

void VehicleController::OnEnable() { Build(); }
void VehicleController::OnDisable() { Release(); }

void VehicleController::Release() {
    if (!state_) return;
    // With the physics world already gone, the physics pointer is stale and there is no action
    // list left to leave.
    if (state_->vehicle && world().Get<PhysicsWorld>()) state_->physics->dynamics.removeAction(state_->vehicle.get());
    state_.reset();
}

void VehicleController::Build() {
    Release();
    auto* rb = GetComponent<Rigidbody>();
    if (!rb || !rb->state_) return;  // tried again at the next fixed step
    auto& im = PhysicsWorld::Of(world()).impl();
    state_ = std::make_unique<VehicleState>();
    auto& s = *state_;
    s.physics = &im;
    s.chassis = rb->state_->body.get();
    s.rays.world = &im.dynamics;
    s.rays.self = rb;
    s.rays.mask = groundMask;
    s.tuning.m_suspensionStiffness = suspensionStiffness;
    s.tuning.m_suspensionDamping = suspensionDamping;
    s.tuning.m_suspensionCompression = suspensionCompression;
    s.tuning.m_frictionSlip = frictionSlip;
    s.tuning.m_maxSuspensionForce = 1e7f;
    s.vehicle = std::make_unique<btRaycastVehicle>(s.tuning, s.chassis, &s.rays);
    // Indices of the right, up and forward axes: y is up and z forward, matching the -y suspension
    // direction given to the wheels.
    s.vehicle->setCoordinateSystem(0, 1, 2);
    // Setting an engine force doesn't wake a Bullet body, so the chassis must not fall asleep
    // while parked.
    s.chassis->setActivationState(DISABLE_DEACTIVATION);
    // A copy, so that index i in FixedUpdate keeps matching Bullet's wheel i even if the authored
    // list changes.
    s.wheels = wheels;
    if (s.wheels.empty()) {
        // corners of the chassis shape, a little in from the sides
        btVector3 lo, hi;
        s.chassis->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const float r = 0.35f;
        for (int i = 0; i < 4; ++i) {
            WheelSettings w;
            w.radius = r;
            // Bit 0 of i picks the x side and bit 1 the z end. With x from -1 to 1 and z from -2
            // to 2, wheel 3 sits at x 0.825 and z 1.65, and steers.
            w.position = Vec3(i & 1 ? float(hi.x()) - r * 0.5f : float(lo.x()) + r * 0.5f, float(lo.y()) + r * 0.5f,
                              i & 2 ? float(hi.z()) - r : float(lo.z()) + r);
            w.steer = (i & 2) != 0;
            s.wheels.push_back(w);
        }
    }
    for (auto& w : s.wheels) {
        auto& info = s.vehicle->addWheel(ToBt(w.position), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                         suspensionRestLength, w.radius, s.tuning, w.steer);
        info.m_rollInfluence = rollInfluence;
    }
    im.dynamics.addAction(s.vehicle.get());
}

float VehicleController::speed() const {
    // Bullet reports km/h, so 36 becomes 10 metres per second.
    return state_ && state_->vehicle ? float(state_->vehicle->getCurrentSpeedKmHour()) / 3.6f : 0.0f;
}

int VehicleController::wheelsOnGround() const {
    if (!state_ || !state_->vehicle) return 0;
    int n = 0;
    for (int i = 0; i < state_->vehicle->getNumWheels(); ++i)
        if (state_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

void VehicleController::FixedUpdate() {
    auto* rb = GetComponent<Rigidbody>();
    // the chassis body is remade when its Rigidbody is switched off and on
    if (!state_ || !rb || !rb->state_ || rb->state_->body.get() != state_->chassis) Build();
    // Build gives up without a Rigidbody that has a live body.
    if (!state_) return;
    auto& v = *state_->vehicle;
    // Read anew each step, so a changed groundMask works without a rebuild.
    state_->rays.mask = groundMask;
    // With control on, input overwrites throttle, brake and steer; with it off, the values already
    // set are used.
    if (control) {
        float t = 0, st = 0;
        bool hand = false;
        if (auto* in = world().Get<Input>()) {
            t = in->GetAxis("Vertical");
            st = in->GetAxis("Horizontal");
            hand = in->GetButton("Jump");
        }
        const float fwd = speed();
        throttle = t;
        brake = hand ? 1.0f : 0.0f;
        // pulling back while rolling forward (or pushing while rolling back) brakes first
        if ((t < 0 && fwd > 0.5f) || (t > 0 && fwd < -0.5f)) {
            // Rolling forward at 5 with t = -0.6 brakes at 0.6 without throttle; once below 0.5
            // the same input drives in reverse. The max keeps a pulled handbrake at full.
            brake = std::max(brake, std::abs(t));
            throttle = 0;
        }
        steer = st;
    }
    const float t = engineOn ? std::clamp(throttle, -1.0f, 1.0f) : 0.0f;
    const float b = std::clamp(brake, 0.0f, 1.0f);
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const auto& w = state_->wheels[size_t(i)];
        v.applyEngineForce(w.drive && b == 0 ? t * motorForce : 0.0f, i);
        // an idle car rolls to a stop instead of coasting forever
        const float idle = (t == 0 && b == 0) ? 0.05f : 0.0f;
        // With neither throttle nor brake, or with the engine off and no brake, 5% of brakeForce
        // remains.
        v.setBrake((b + idle) * brakeForce, i);
        // A steer of 0.5 with a maxSteerAngle of 30 gives -15 degrees, about -0.26 radians.
        if (w.steer) v.setSteeringValue(-std::clamp(steer, -1.0f, 1.0f) * maxSteerAngle * kDeg2Rad, i);
    }
}

void VehicleCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    const float dt = world().time().deltaTime();
    Vec3 flatFwd = t->forward();
    // Dropping the height keeps the camera level behind a pitching target; one pointing straight
    // up or down has no flat heading left and uses Forward().
    flatFwd.y = 0;
    flatFwd = glm::length(flatFwd) > 1e-4f ? glm::normalize(flatFwd) : Forward();
    const Vec3 desired = t->position() - flatFwd * distance + Up() * height;
    // Exponential smoothing behaves alike at any frame rate: a damping of 3 over 0.1 s closes
    // about 26% of the gap, and two half steps close the same.
    const float kp = 1 - std::exp(-positionDamping * dt), kr = 1 - std::exp(-rotationDamping * dt);
    Transform& me = transform();
    const Vec3 pos = Lerp(me.position(), desired, kp);
    const Vec3 look = t->position() + Up() * lookHeight - pos;
    const Quat want = glm::length(look) > 1e-4f ? LookRotation(look) : me.rotation();
    me.SetPositionAndRotation(pos, Slerp(me.rotation(), want, kr));
}

}  // namespace engine
