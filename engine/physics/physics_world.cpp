/*
 * Turns layer, trigger and ownership rules into Bullet callbacks, runs the fixed step and answers
 * ray casts. A hook on the world's physics phase drives Step: PreStep, the simulation, PostStep,
 * then trigger updates. Both ray casts go through PrepareRay, which syncs transforms and clips the
 * ray, and WalkRay, which feeds broadphase candidates to a result callback; ColliderOf then maps
 * the Bullet object and child index back to an engine collider. Filters and lookups rest on the
 * collision object's user pointer holding its PhysObject.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_internal.h"

namespace engine {

namespace {

// Prefers the owner of the object's own body and falls back to the attached one. Null means that
// no rigid body is involved, and callers have to allow for it.
Rigidbody* BodyOf(const PhysObject* p) { return p->body ? p->body->owner : p->attached; }

// Which pairs the broadphase keeps: parts of one body never meet; trigger pairs need a rigid body
// on one side; plain contacts need a dynamic body on one side.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both directions must agree: group 1 with mask 2 meets group 2 with mask 1, but clearing
        // either mask drops the pair.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<PhysObject*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<PhysObject*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        // Objects without a PhysObject have no rules beyond the masks, so the pair stays.
        if (!a || !b) return true;
        Rigidbody* ra = BodyOf(a);
        Rigidbody* rb = BodyOf(b);
        // The null check keeps two objects without a body from counting as parts of the same one.
        if (ra && ra == rb) return false;
        // Tested before the dynamic rule, so a kinematic body still meets a static trigger
        // although neither side is dynamic.
        if (a->trigger || b->trigger) return ra || rb;
        return a->dynamic || b->dynamic;
    }
};

// The collider's own layer wins. An object without a single collider is judged as a whole by the
// layer of its body's owner, and one with neither counts as layer 0.
int LayerOf(const PhysObject* p) {
    if (p->collider) return p->collider->gameObject().layer();
    if (p->body) return p->body->owner->gameObject().layer();
    return 0;
}

bool Accepts(const btBroadphaseProxy* proxy, int mask, bool hitTriggers) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* p = static_cast<const PhysObject*>(o->getUserPointer());
    // AllFilter has every bit set, so this turns away just those proxies whose group is 0.
    if (!p || !(proxy->m_collisionFilterGroup & btBroadphaseProxy::AllFilter)) return false;
    // Layer 3 tests bit 8, so a mask of 5 (layers 0 and 2) rejects it.
    if (!(mask & (1 << LayerOf(p)))) return false;
    return hitTriggers || !p->trigger;
}

struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& a, const btVector3& b, int m, bool t) : ClosestRayResultCallback(a, b), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet passes a compound's child index in m_triangleIndex. Reported hits get ever
        // nearer, so overwriting child keeps it paired with the object the base class stores.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    int mask;
    bool triggers;
    int child = -1;
};

// Collects hits without narrowing the ray: m_closestHitFraction stays at its starting 1, so the
// nearer-than tests in BoxHit and in Bullet don't discard farther objects.
struct AllHits : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    AllHits(int m, bool t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                        float(r.m_hitFraction), n});
        return m_closestHitFraction;  // keep looking
    }
    int mask;
    bool triggers;
    std::vector<Hit> hits;
};

// How far a ray can travel before leaving the box; negative when it never meets it.
float ExitDistance(const Vec3& o, const Vec3& d, const btVector3& lo, const btVector3& hi) {
    // Starting tmin at 0 rules out boxes behind the origin. From x = -5 along +x in a box from -10
    // to 10, the x slab gives -5 and 15, so the result is 15.
    float tmin = 0, tmax = 1e30f;
    for (int i = 0; i < 3; ++i) {
        const float mn = float(lo[i]), mx = float(hi[i]);
        // A ray parallel to this slab can't be divided by its direction; it either lies between
        // the two planes for its whole length or misses the box.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < mn || o[i] > mx) return -1;
            continue;
        }
        float t1 = (mn - o[i]) / d[i], t2 = (mx - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    return tmax;
}


// Walks the broadphase along a ray like btCollisionWorld::rayTest, but meets plain boxes with an exact
// slab test: Bullet's general convex cast is most of the cost of a ray among many boxes.
struct RayWalk : btBroadphaseRayCallback {
    btTransform fromT, toT;
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& result;

    // Fills in what the broadphase needs to test tree nodes. The two ends must differ, or there is
    // no direction to normalise. As d has unit length, m_lambda_max is the ray's length: 10 for a
    // ray from the origin to (0, 0, 10).
    RayWalk(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r) : from(f), to(t), result(r) {
        fromT.setIdentity();
        fromT.setOrigin(f);
        toT.setIdentity();
        toT.setOrigin(t);
        const btVector3 d = (t - f).normalized();
        m_rayDirectionInverse[0] = d[0] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[0];
        m_rayDirectionInverse[1] = d[1] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[1];
        m_rayDirectionInverse[2] = d[2] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[2];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = d.dot(t - f);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at fraction 0, so the remaining candidates are skipped.
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(obj->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        // The order matters: the cast to btBoxShape is valid only once the type test has passed,
        // and BoxHit returning false sends the box on to Bullet's own test.
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE || !BoxHit(obj, static_cast<const btBoxShape*>(shape)))
            btCollisionWorld::rayTestSingle(fromT, toT, obj, shape, obj->getWorldTransform(), result);
        return true;
    }

    // True when the box was dealt with here (hit or clean miss); false leaves it to Bullet (a ray
    // that starts inside the box).
    bool BoxHit(const btCollisionObject* obj, const btBoxShape* box) {
        // In the box's frame the slabs line up with the axes. A rigid transform keeps fractions
        // along the segment, so enter compares directly with fractions found in world space.
        const btTransform inv = obj->getWorldTransform().inverse();
        const btVector3 a = inv * from, b = inv * to, d = b - a;
        const btVector3 h = box->getHalfExtentsWithMargin();
        btScalar enter = 0, exit = 1;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < btScalar(1e-12)) {
                if (a[i] < -h[i] || a[i] > h[i]) return true;  // parallel and outside: a miss
                continue;
            }
            // With a = (0, 0, -5), b = (0, 0, 5) and half extents of 1, the z slab gives 0.4 and
            // 0.6, so the ray enters at 0.4 through axis 2.
            btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            // Strictly greater, so axis stays -1 when no slab is entered after the start, which is
            // how a start inside the box is recognised below.
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            exit = std::min(exit, t1);
            if (enter > exit) return true;
        }
        if (axis < 0) return false;  // starts inside
        // A hit at least as near is already known, so this one is dropped without a report.
        if (enter >= result.m_closestHitFraction) return true;
        btVector3 n(0, 0, 0);
        // The normal points against the ray: travelling towards +z it is -z.
        n[axis] = d[axis] > 0 ? -1 : 1;
        const btVector3 normal = obj->getWorldTransform().getBasis() * n;
        // The null shape info leaves the child index at -1, since a plain box has no children to
        // tell apart. The normal is already in world space, hence the true below.
        btCollisionWorld::LocalRayResult r(obj, nullptr, normal, enter);
        result.addSingleResult(r, true);
        return true;
    }
};

void WalkRay(btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
    RayWalk walk(from, to, result);
    // Zero extents make this a thin ray and not a swept box.
    broadphase.rayTest(from, to, walk, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

PhysicsImpl::PhysicsImpl(World& w) : world(w) {
    filter = std::make_unique<PairFilter>();
    // Bullet keeps a bare pointer to the filter, so PhysicsImpl owns it for as long as the
    // broadphase uses it.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    dynamics.setGravity(ToBt(gravity));
}

PhysicsImpl::~PhysicsImpl() {
    // anything still registered (a World torn down out of order) is unhooked, not leaked into Bullet
    for (auto* s : standalone)
        if (s->object) dynamics.removeCollisionObject(s->object.get());
    for (auto* b : bodies)
        if (b->body && b->body->isInWorld()) dynamics.removeRigidBody(b->body.get());
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<PhysicsImpl>(world)), world_(world) {
    hook_ = world.AddHook(Phase::Physics, 0, [this] { Step(world_.time().fixedDeltaTime()); });
}

// The hook captures this, so it has to go before the object does.
PhysicsWorld::~PhysicsWorld() { world_.RemoveHook(hook_); }

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* p = world.Get<PhysicsWorld>()) return *p;
    return world.Emplace<PhysicsWorld>(world);
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->dynamics.setGravity(ToBt(g));
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    impl_->PreStep(dt);
    // Zero substeps makes Bullet advance by exactly dt in one go, without its own time
    // accumulator; the fixed step has already chosen dt. Poses are written back before the trigger
    // update, so callbacks see the new ones.
    impl_->dynamics.stepSimulation(dt, 0);
    impl_->PostStep();
    impl_->UpdateTriggers();
}

// The part every ray cast shares: a unit direction, transforms synced, the ray clipped to the world's
// bounds (so an unlimited ray stays finite) and whether triggers count. False when nothing can be hit.
bool PhysicsWorld::PrepareRay(const Ray& ray, float maxDistance, QueryTriggerInteraction triggers, Vec3& dir,
                              float& reach, bool& withTriggers) {
    auto& im = *impl_;
    const float len = glm::length(ray.direction);
    // Written as negated comparisons so that NaN fails too, along with a zero direction and a
    // distance of zero or less.
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    dir = ray.direction / len;
    // Has to come before the bounds are read, because moved colliders can change them.
    im.SyncIfStale();
    btVector3 lo, hi;
    im.broadphase.getBroadphaseAabb(lo, hi);
    reach = ExitDistance(ray.origin, dir, lo, hi);
    if (reach < 0) return false;
    // The extra unit keeps surfaces lying on the bounds within reach. An infinite maxDistance with
    // an exit at 40 becomes 41.
    reach = std::min(maxDistance, reach + 1.0f);
    withTriggers = triggers == QueryTriggerInteraction::Collide ||
                   (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    auto& im = *impl_;
    Vec3 dir;
    float reach;
    bool withTriggers;
    if (!PrepareRay(ray, maxDistance, triggers, dir, reach, withTriggers)) return false;
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * reach);
    ClosestHit cb(from, to, layerMask, withTriggers);
    WalkRay(im.broadphase, from, to, cb);
    if (!cb.hasHit()) return false;
    Collider* c = im.ColliderOf(cb.m_collisionObject, cb.child);
    // A hit that leads to no collider counts as none, and the caller's hit keeps its old contents.
    if (!c) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    // Fractions are relative to the clipped ray: 0.25 with a reach of 40 is a distance of 10.
    hit.distance = float(cb.m_closestHitFraction) * reach;
    hit.collider = c;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    auto& im = *impl_;
    Vec3 dir;
    float reach;
    bool withTriggers;
    if (!PrepareRay(ray, maxDistance, triggers, dir, reach, withTriggers)) return out;
    AllHits cb(layerMask, withTriggers);
    WalkRay(im.broadphase, ToBt(ray.origin), ToBt(ray.origin + dir * reach), cb);
    // Sorting before duplicates are dropped makes the hit kept for a collider its nearest one.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        Collider* c = im.ColliderOf(h.object, h.child);
        if (!c) continue;
        // one hit per collider: a mesh reports every triangle the ray crosses
        if (std::any_of(out.begin(), out.end(), [&](auto& o) { return o.collider == c; })) continue;
        const float d = h.fraction * reach;
        out.push_back({ray.origin + dir * d, glm::normalize(FromBt(h.normal)), d, c});
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::TriggerContacts(const Collider& c) const {
    std::vector<Collider*> out;
    // c may be on either side of a pair. A pair whose other handle is empty is left out.
    for (auto& [key, p] : impl_->pairs) {
        if (p.a.get() == &c && p.b) out.push_back(p.b.get());
        else if (p.b.get() == &c && p.a) out.push_back(p.a.get());
    }
    return out;
}

// An object with its own collider is settled first, so a mesh's triangle index isn't mistaken for
// a child index. Otherwise the index picks from the body's children; without a usable index, only
// a body with a single child gives an answer.
Collider* PhysicsImpl::ColliderOf(const btCollisionObject* o, int child) const {
    auto* p = static_cast<const PhysObject*>(o->getUserPointer());
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    if (p->body && child >= 0 && child < int(p->body->children.size())) return p->body->children[child];
    if (p->body && p->body->children.size() == 1) return p->body->children[0];
    return nullptr;
}

void PhysicsImpl::SyncIfStale() {
    const int64_t frame = world.time().frameCount();
    const double fixed = world.time().fixedTime();
    // Both values count, so a second fixed step within one frame syncs again, while repeated casts
    // in between share one sync. A transform moved between such casts needs SyncTransforms to be
    // seen.
    if (frame == syncedFrame && fixed == syncedFixed) return;
    Sync();
}

}  // namespace engine
