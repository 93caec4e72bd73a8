// Keeping Bullet's objects in step with the components: building shapes, bodies and their poses.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_internal.h"

namespace engine {

namespace {

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// Compares each axis with a small tolerance, so rounding in lossyScale() does not cause shapes to
// be rebuilt.
bool SameScale(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-5f))); }

// Walks from the collider's own object up through its parents, so the nearest active body wins.
Rigidbody* LiveBodyAbove(const Collider& c) {
    for (auto* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->IsAlive() && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

}  // namespace

// Builds the Bullet shape for the collider's current world scale and records that scale for later
// comparison. The shape stays null for a mesh collider whose mesh is missing or invalid, so
// callers must check it.
void PhysicsImpl::BuildShape(ColliderState& s) {
    Collider& c = *s.owner;
    const Vec3 scale = c.transform().lossyScale();
    s.builtScale = scale;
    // The shape goes first because a triangle mesh shape points into meshData.
    s.shape.reset();
    s.meshData.reset();
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        // Bullet takes half extents: size 2 at scale 3 gives 3. The absolute value handles
        // mirrored scales, and the floor keeps a flat box from having zero thickness.
        s.shape = std::make_unique<btBoxShape>(ToBt(glm::max(glm::abs(box->size * scale) * 0.5f, Vec3(1e-3f))));
    } else if (auto* sph = dynamic_cast<SphereCollider*>(&c)) {
        // A sphere cannot be stretched, so the largest axis scale sets the radius: 0.5 at scale
        // (1, 2, 3) becomes 1.5.
        const float r = std::abs(sph->radius) * std::max(MaxAbs(scale.x, scale.y), std::abs(scale.z));
        s.shape = std::make_unique<btSphereShape>(std::max(r, 1e-3f));
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        const float r = std::max(std::abs(cap->radius) * MaxAbs(scale.x, scale.z), 1e-3f);
        const float h = std::abs(cap->height * scale.y);
        // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 passes 1. A height
        // below the diameter gives 0, which is a sphere.
        s.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
    } else if (auto* mc = dynamic_cast<MeshCollider*>(&c)) {
        // Bullet reads the vertex and index arrays in place, so this reference must keep the mesh
        // alive as long as the shape.
        s.meshKeep = mc->mesh;
        const TriangleMesh* m = mc->mesh.get();
        if (!m) return;  // not given yet
        if (m->indices.size() < 3 || m->vertices.empty()) {
            Log::Warning(Str("MeshCollider on ", c.gameObject().path(), ": no triangles; it collides with nothing"));
            return;
        }
        // Bullet does not check indices itself; a bad one would make it read outside the vertex
        // array.
        for (int i : m->indices)
            if (i < 0 || size_t(i) >= m->vertices.size()) {
                Log::Error(Str("MeshCollider on ", c.gameObject().path(), ": index ", i, " is outside the ",
                               m->vertices.size(), " vertices; the mesh is ignored"));
                return;
            }
        btIndexedMesh part;
        part.m_numTriangles = int(m->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = int(m->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m->vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        s.meshData = std::make_unique<btTriangleIndexVertexArray>();
        s.meshData->addIndexedMesh(part, PHY_INTEGER);
        auto tri = std::make_unique<btBvhTriangleMeshShape>(s.meshData.get(), true);
        // The shared vertices stay in local space; scale is applied by the shape, so objects of
        // different size can use one mesh.
        tri->setLocalScaling(ToBt(scale));
        s.shape = std::move(tri);
    }
}

// A collider joins the body's compound when it is a solid, non-mesh shape on the same object as a
// registered Rigidbody. Triggers, meshes and colliders on child objects become standalone
// collision objects, even when a body above moves them.
bool PhysicsImpl::JoinsCompound(const Collider& c) const {
    if (c.isTrigger || dynamic_cast<const MeshCollider*>(&c)) return false;
    auto* rb = c.gameObject().GetComponent<Rigidbody>();
    return rb && rb->state_;
}

btTransform PhysicsImpl::BodyPose(const Rigidbody& rb) const {
    return btTransform(ToBt(rb.transform().rotation()), ToBt(rb.transform().position()));
}

void PhysicsImpl::PlaceStandalone(ColliderState& s) {
    const Transform& t = s.owner->transform();
    const Quat r = t.rotation();
    // The centre is scaled and then rotated into world space, using the scale the shape was built
    // with. Sync therefore rebuilds the shape before calling this.
    const Vec3 p = t.position() + r * (s.owner->center * s.builtScale);
    s.object->setWorldTransform(btTransform(ToBt(r), ToBt(p)));
    s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
    // There is no broadphase handle until the object has been added to the world, as on the first
    // call from MakeStandalone.
    if (s.object->getBroadphaseHandle()) dynamics.updateSingleAabb(s.object.get());
}

// Wraps the shape in its own static collision object. Does nothing without a shape or when the
// object already exists, so repeated calls do not add it twice.
void PhysicsImpl::MakeStandalone(ColliderState& s) {
    if (!s.shape || s.object) return;
    s.body = nullptr;
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.owner->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    s.attached = LiveBodyAbove(*s.owner);
    s.info = PhysObject{s.owner, nullptr, s.attached.get(), s.owner->isTrigger, false, 0};
    s.object->setUserPointer(&s.info);
    // a moving trigger must keep being tested even though Bullet sees it as static
    if (s.attached) s.object->setActivationState(DISABLE_DEACTIVATION);
    PlaceStandalone(s);
    s.version = s.owner->transform().version();
    // The full mask also lets static objects pair with each other, which Bullet's default mask for
    // statics rules out.
    dynamics.addCollisionObject(s.object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    standalone.push_back(&s);
}

void PhysicsImpl::DropStandalone(ColliderState& s) {
    if (!s.object) return;
    dynamics.removeCollisionObject(s.object.get());
    s.object.reset();
    std::erase(standalone, &s);
}

// The state is attached even when no shape could be built, so a mesh collider without a mesh is
// registered but takes no part in the simulation.
void PhysicsImpl::AddCollider(Collider& c) {
    if (c.state_) return;
    auto* s = new ColliderState();
    s->owner = &c;
    c.state_ = s;
    BuildShape(*s);
    if (!s->shape) return;
    if (JoinsCompound(c)) RebuildBody(*c.gameObject().GetComponent<Rigidbody>()->state_);
    else MakeStandalone(*s);
}

void PhysicsImpl::RemoveCollider(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    // Ends the trigger pairs while the state is still attached, since the exit callbacks may ask
    // about this collider.
    EndPairsOf(c);
    if (s->body) {
        BodyState* b = s->body;
        std::erase(b->children, &c);
        s->body = nullptr;
        // Cleared before the rebuild: RebuildBody scans the object's components and would
        // otherwise take this collider back in. The state is deleted last, because the old
        // compound points at its shape until the rebuild replaces it.
        c.state_ = nullptr;
        RebuildBody(*b);
    } else {
        DropStandalone(*s);
        c.state_ = nullptr;
    }
    delete s;
}

// Creates the Bullet body with provisional mass and an empty compound, then lets RebuildBody fill
// in the real shape, mass, flags and pose and add it to the world.
void PhysicsImpl::AddBody(Rigidbody& rb) {
    if (rb.state_) return;
    auto* b = new BodyState();
    b->owner = &rb;
    rb.state_ = b;
    b->compound = std::make_unique<btCompoundShape>();
    b->motion = std::make_unique<btDefaultMotionState>(BodyPose(rb));
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, b->compound.get());
    b->body = std::make_unique<btRigidBody>(ci);
    b->body->setUserPointer(&b->info);
    // Velocities kept by RemoveBody are restored here, so switching a body off and on does not
    // stop it.
    b->body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    b->body->setAngularVelocity(ToBt(rb.pendingAngular_));
    bodies.push_back(b);
    RebuildBody(*b);
    // colliders below now move with this body
    for (auto* s : standalone)
        if (s->owner->transform().IsChildOf(&rb.transform())) s->version = ~0u;
}

void PhysicsImpl::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    // Loops over a copy because the exit callbacks may change the body's child list.
    for (Collider* c : std::vector<Collider*>(b->children)) EndPairsOf(*c);
    rb.pendingVelocity_ = FromBt(b->body->getLinearVelocity());
    rb.pendingAngular_ = FromBt(b->body->getAngularVelocity());
    if (b->body->isInWorld()) dynamics.removeRigidBody(b->body.get());
    // Cleared before the children are made standalone, so JoinsCompound no longer counts this
    // body.
    rb.state_ = nullptr;
    std::erase(bodies, b);
    const auto children = b->children;
    // The shapes belong to the collider states, so they outlive the compound and can be used again
    // as static objects.
    for (Collider* c : children)
        if (c->state_) MakeStandalone(*c->state_);
    // This also covers the children just converted, since LiveBodyAbove may still have found this
    // body while it was active.
    for (auto* s : standalone)
        if (s->info.attached == &rb) {
            s->attached.reset();
            s->info.attached = nullptr;
            // Marks the stored version as out of date, so the next Sync places the collider again
            // and looks for another body above it.
            s->version = ~0u;
        }
    delete b;
}

// Gathers the object's colliders into a new compound and sets everything that depends on shape,
// mass or the kinematic switch. The body leaves the world first and is added again at the end,
// because Bullet sorts bodies by flags and filter when they are added.
void PhysicsImpl::RebuildBody(BodyState& b) {
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    if (body.isInWorld()) dynamics.removeRigidBody(&body);
    for (Collider* c : b.children)
        if (c->state_) c->state_->body = nullptr;
    b.children.clear();
    b.compound = std::make_unique<btCompoundShape>();
    b.builtScale = rb.transform().lossyScale();
    for (auto& comp : rb.gameObject().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || !c->IsAlive() || !c->state_ || !c->state_->shape || !JoinsCompound(*c)) continue;
        ColliderState& s = *c->state_;
        // A collider enabled before its body was a static object until now; it must not exist in
        // both forms.
        DropStandalone(s);
        if (!SameScale(s.builtScale, b.builtScale)) BuildShape(s);
        s.body = &b;
        b.children.push_back(c);
        // These colliders share the body's object, so they need a scaled offset but no rotation of
        // their own.
        b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->center * b.builtScale)),
                                  s.shape.get());
    }
    const bool empty = b.children.empty();
    if (empty) {
        // Gives a body without colliders a small shape with valid bounds. It is added below with
        // group and mask 0, so it touches nothing but can still fall and move.
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
        b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    }
    body.setCollisionShape(b.compound.get());
    b.kinematic = rb.isKinematic;
    b.mass = rb.mass;
    // Bullet treats mass 0 as immovable, so kinematic bodies get 0 and dynamic ones are kept just
    // above it.
    const float mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        // Without real shapes the inertia is simply a tenth of the mass on each axis: mass 2 gives
        // 0.2.
        if (empty) inertia = btVector3(1, 1, 1) * mass * 0.1f;
        else b.compound->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    // Read after setMassProps, which itself sets the static flag for mass 0; that flag must go
    // before the body is marked kinematic.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet reads a kinematic body's target pose from its motion state. Dynamic bodies have
        // none, as PostStep copies their pose to the transform.
        body.setMotionState(b.motion.get());
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setMotionState(nullptr);
        body.forceActivationState(ACTIVE_TAG);
    }
    body.setCollisionFlags(flags);
    // Stops addRigidBody from applying the world's gravity, so useGravity can decide for each
    // body.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet's own damping stays off because PreStep applies drag.
    body.setDamping(0, 0);
    const btTransform pose = BodyPose(rb);
    // Written after setMotionState, which copies the motion state's older pose into the body.
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.motion->setWorldTransform(pose);
    // Records the pose as already applied, so Sync does not take it for a teleport.
    b.version = rb.transform().version();
    b.info = PhysObject{nullptr, &b, nullptr, false, !b.kinematic, 0};
    if (empty) dynamics.addRigidBody(&body, 0, 0);
    else if (b.kinematic) dynamics.addRigidBody(&body, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    else dynamics.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    body.setGravity(rb.useGravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
}

// Carries transform changes over to Bullet by comparing version numbers, so objects that have not
// moved cost one comparison. Standalone colliders are handled first, then bodies.
void PhysicsImpl::Sync() {
    syncedFrame = world.time().frameCount();
    syncedFixed = world.time().fixedTime();
    for (size_t i = 0; i < standalone.size(); ++i) {
        ColliderState& s = *standalone[i];
        const Transform& t = s.owner->transform();
        const uint32_t v = t.version();
        if (v == s.version) continue;
        s.version = v;
        const Vec3 scale = t.lossyScale();
        if (!SameScale(scale, s.builtScale)) {
            BuildShape(s);
            if (!s.shape) {
                DropStandalone(s);
                // DropStandalone erased the current entry, so the index steps back to avoid
                // skipping the next one. At index 0 it wraps around and the loop's increment
                // brings it back to 0.
                --i;
                continue;
            }
            // BuildShape destroyed the shape the object was pointing at, so it has to be given the
            // new one.
            s.object->setCollisionShape(s.shape.get());
        }
        // re-parenting under or away from a body changes what the collider moves with
        Rigidbody* above = LiveBodyAbove(*s.owner);
        if (above != s.info.attached) {
            s.attached = above;
            s.info.attached = above;
            if (above) s.object->setActivationState(DISABLE_DEACTIVATION);
            // Drops the contact data cached for this object's pairs, so contacts made under the
            // old attachment are not carried over.
            if (auto* h = s.object->getBroadphaseHandle())
                broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &dispatcher);
        }
        PlaceStandalone(s);
    }
    for (auto* b : bodies) {
        const Transform& t = b->owner->transform();
        const uint32_t v = t.version();
        if (v == b->version) continue;
        b->version = v;
        if (!SameScale(t.lossyScale(), b->builtScale)) {
            // The rebuild also sets the pose and version, so nothing more is needed for this body.
            RebuildBody(*b);
            continue;
        }
        // moved by its transform: a teleport, for kinematic and dynamic bodies alike
        const btTransform pose = BodyPose(*b->owner);
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        b->motion->setWorldTransform(pose);
        // A sleeping body would otherwise stay at rest at its new place, even in mid-air.
        b->body->activate(true);
        if (b->body->getBroadphaseHandle()) dynamics.updateSingleAabb(b->body.get());
    }
}

// Prepares the bodies for one step of dt seconds: transform changes first, then changed fields,
// requested moves, gravity, constraints and drag. Sync comes first so that a requested move starts
// from the current pose.
void PhysicsImpl::PreStep(float dt) {
    Sync();
    for (auto* b : std::vector<BodyState*>(bodies)) {
        Rigidbody& rb = *b->owner;
        // isKinematic and mass are compared with the values last built, so changing those fields
        // takes effect at the next step.
        if (rb.isKinematic != b->kinematic || (!b->kinematic && rb.mass != b->mass)) RebuildBody(*b);
        btRigidBody& body = *b->body;
        if (b->hasMovePos || b->hasMoveRot) {
            // Starts from the current pose, so a request for position alone keeps the rotation,
            // and the other way round.
            btTransform pose = body.getWorldTransform();
            if (b->hasMovePos) pose.setOrigin(ToBt(b->movePos));
            if (b->hasMoveRot) pose.setRotation(ToBt(b->moveRot));
            if (b->kinematic) {
                b->motion->setWorldTransform(pose);  // Bullet derives the body's velocity from this
            } else {
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
            }
            body.activate(true);
        }
        // Gravity, constraints and drag do not apply to kinematic bodies; their requested pose
        // alone moves them.
        if (b->kinematic) continue;
        body.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        const int k = rb.constraints;
        // A factor of 0 keeps forces and impulses from acting along a frozen axis. The velocity is
        // multiplied by it below as well, to remove motion the body already had.
        const btVector3 lin(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1);
        const btVector3 ang(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1);
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        // drag as a per-second slowdown: v /= 1 + drag * dt
        const float ld = 1.0f / (1.0f + std::max(0.0f, rb.drag) * dt);
        // Drag 5 at dt 0.02 gives 1 / 1.1, so a speed of 10 drops to about 9.09. Negative drag
        // counts as 0, and the divisor never falls below 1, so drag cannot reverse the motion.
        const float ad = 1.0f / (1.0f + std::max(0.0f, rb.angularDrag) * dt);
        body.setLinearVelocity(body.getLinearVelocity() * lin * ld);
        body.setAngularVelocity(body.getAngularVelocity() * ang * ad);
        // Taken after any requested move, so that move also shifts the position PostStep holds
        // frozen axes to.
        b->lockedPos = FromBt(body.getWorldTransform().getOrigin());
    }
}

// Copies the simulated poses back to the transforms after a step, first correcting frozen axes.
void PhysicsImpl::PostStep() {
    for (auto* b : bodies) {
        btRigidBody& body = *b->body;
        const bool moved = b->hasMovePos || b->hasMoveRot;
        // A requested move lasts for one step; the flags are saved in moved before being cleared.
        b->hasMovePos = b->hasMoveRot = false;
        if (b->kinematic) {
            // Without a request, a kinematic body's pose came from its transform, so there is
            // nothing to write back.
            if (!moved) continue;
        } else if (!body.isActive() && !moved) {
            // Sleeping bodies have not moved, and skipping them leaves their transform versions
            // unchanged.
            continue;
        }
        btTransform pose = body.getWorldTransform();
        if (!b->kinematic) {
            // frozen axes stay where they were, whatever the solver did
            const int k = b->owner->constraints;
            btVector3 o = pose.getOrigin();
            const bool fx = k & kFreezePositionX, fy = k & kFreezePositionY, fz = k & kFreezePositionZ;
            if (fx || fy || fz) {
                if (fx) o.setX(b->lockedPos.x);
                if (fy) o.setY(b->lockedPos.y);
                if (fz) o.setZ(b->lockedPos.z);
                pose.setOrigin(o);
                body.setWorldTransform(pose);
                btVector3 v = body.getLinearVelocity();
                // The linear factor is 0 on frozen axes, so this removes speed the solver added
                // there and keeps the rest.
                body.setLinearVelocity(v * body.getLinearFactor());
            }
        }
        Transform& t = b->owner->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), glm::normalize(FromBt(pose.getRotation())));
        // The write above changed the transform's version. Storing the new one keeps the next Sync
        // from treating the simulation's own result as a teleport and waking the body.
        b->version = t.version();
    }
}

}  // namespace engine
