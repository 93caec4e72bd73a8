#pragma once
// The World's physics: a Bullet dynamics world stepped in each fixed step, trigger contacts and
// ray casts. Created on first use by a collider or body (PhysicsWorld::Of), or up front by the app.
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/layers.h"

namespace engine {

class Collider;
class Rigidbody;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class PhysicsWorld : public Service {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    // The world's physics, made on first use.
    static PhysicsWorld& Of(World& world);

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    // What UseGlobal means for ray casts.
    bool queriesHitTriggers = true;

    // True when something was hit within maxDistance (infinite is allowed); hit gets the closest.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = Layers::kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = Layers::kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, triggers);
    }
    // Every hit, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                       int layerMask = Layers::kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes moved transforms of static and kinematic colliders into the physics world. Done before
    // every step and, at most once per frame, before a ray cast.
    void SyncTransforms();
    // One physics step of dt seconds: sync, simulate, write poses back, trigger callbacks.
    void Step(float dt);

    // The colliders currently overlapping c through a trigger pair.
    std::vector<Collider*> TriggerContacts(const Collider& c) const;

    // For engine parts built on Bullet (the vehicle); opaque to everyone else.
    struct PhysicsImpl& impl() { return *impl_; }

private:
    bool PrepareRay(const Ray& ray, float maxDistance, QueryTriggerInteraction triggers, Vec3& dir, float& reach,
                    bool& withTriggers);
    friend class Collider;
    friend class Rigidbody;
    std::unique_ptr<struct PhysicsImpl> impl_;
    World& world_;
    int hook_ = 0;
};

}  // namespace engine
