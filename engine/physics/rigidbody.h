#pragma once
// A body moved by the physics world: dynamic (forces, gravity, contacts) or kinematic (moved by its
// transform or MovePosition). Its pose is written back to the transform after each fixed step.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct BodyState;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) | int(b));
}

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    // Authored fields; changes take effect at the next fixed step.
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = kFreezeNone;  // per-axis bits, authored as a name or a list of names

    void SetKinematic(bool on) { isKinematic = on; }
    void SetConstraints(RigidbodyConstraints c) { constraints = c; }

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    // Kinematic bodies travel to the pose during the next step (pushing what is in the way);
    // dynamic ones are placed there.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);
    Vec3 position() const;
    Quat rotation() const;
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsImpl;
    friend class PhysicsWorld;
    friend class VehicleController;
    BodyState* state_ = nullptr;
    // Kept while the body is not in a world (before OnEnable, or disabled).
    Vec3 pendingVelocity_{0}, pendingAngular_{0};
};

}  // namespace engine
