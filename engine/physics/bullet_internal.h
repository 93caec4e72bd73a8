#pragma once
// Physics internals shared by the physics sources only; never included by game code.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// What a Bullet collision object stands for; stored in its user pointer.
struct PhysObject {
    Collider* collider = nullptr;  // a standalone collider
    BodyState* body = nullptr;     // a rigid body (its colliders are compound children)
    Rigidbody* attached = nullptr; // the body a standalone collider moves with
    bool trigger = false;
    bool dynamic = false;          // a non-kinematic rigid body
    int layer = 0;
};

struct ColliderState {
    Collider* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;  // for mesh shapes
    std::shared_ptr<const TriangleMesh> meshKeep;
    Vec3 builtScale{1};
    // standalone
    std::unique_ptr<btCollisionObject> object;
    PhysObject info;
    uint32_t version = ~0u;
    Ref<Rigidbody> attached;
    // in a compound
    BodyState* body = nullptr;
};

struct BodyState {
    Rigidbody* owner = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // a body without colliders still needs a shape
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> children;  // compound child index -> collider
    PhysObject info;
    uint32_t version = ~0u;
    bool kinematic = false;
    float mass = 0;
    bool hasMovePos = false, hasMoveRot = false;
    Vec3 movePos{0};
    Quat moveRot = Identity();
    Vec3 lockedPos{0};
    Vec3 builtScale{1};
};

struct PairKey {
    uint64_t a, b;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
struct PairHash {
    size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};
struct TriggerPair {
    Ref<Collider> a, b;
};

struct PhysicsImpl {
    explicit PhysicsImpl(World& w);
    ~PhysicsImpl();

    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;
    Vec3 gravity{0, -9.81f, 0};

    std::vector<ColliderState*> standalone;  // every standalone collider
    std::vector<BodyState*> bodies;
    std::unordered_map<PairKey, TriggerPair, PairHash> pairs;  // overlapping trigger pairs of the last step
    int64_t syncedFrame = -1;
    double syncedFixed = -1;

    // Colliders and bodies.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    bool JoinsCompound(const Collider& c) const;
    void BuildShape(ColliderState& s);
    void MakeStandalone(ColliderState& s);
    void DropStandalone(ColliderState& s);
    void RebuildBody(BodyState& b);
    void PlaceStandalone(ColliderState& s);
    btTransform BodyPose(const Rigidbody& rb) const;

    void Sync();
    void SyncIfStale();
    void PreStep(float dt);
    void PostStep();
    void UpdateTriggers();
    void EndPairsOf(Collider& c);
    void SendTrigger(Collider& self, Collider& other, bool enter);
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
};

}  // namespace engine
