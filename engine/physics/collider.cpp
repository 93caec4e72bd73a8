/*
 * Ties colliders to the physics world and turns their shapes into world-space triangles for the
 * navmesh build. Enabling adds a collider to the physics world and disabling removes it; Refresh
 * does both in turn, so that a changed trigger flag or mesh takes effect. The AppendTriangles
 * overrides append to shared arrays, so each offsets its indices by the vertices already there.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_internal.h"

namespace engine {

Collider::~Collider() {
    // normally released in OnDisable; this only guards a collider torn down without one
    if (state_)
        if (auto* pw = world().Get<PhysicsWorld>()) pw->impl().RemoveCollider(*this);
}

void Collider::OnEnable() { PhysicsWorld::Of(world()).impl().AddCollider(*this); }

void Collider::OnDisable() {
    // Get, unlike Of, does not create a physics world just to remove something from it.
    if (auto* pw = world().Get<PhysicsWorld>()) pw->impl().RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A registered collider answers from its state: the compound's owner, or the body recorded for
    // a standalone one. Otherwise the search climbs from its own object to the first active
    // rigidbody.
    if (state_ && state_->body) return state_->body->owner;
    if (state_ && state_->object) return state_->attached.get();
    for (auto* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::Refresh() {
    if (!state_) return;
    auto& im = PhysicsWorld::Of(world()).impl();
    im.RemoveCollider(*this);
    im.AddCollider(*this);
}

void Collider::SetTrigger(bool on) {
    if (isTrigger == on) return;
    isTrigger = on;
    Refresh();
}

namespace {

void AddBox(const Mat4& m, const Vec3& c, const Vec3& half, std::vector<float>& verts, std::vector<int>& tris) {
    const int base = int(verts.size() / 3);
    // Bits 0, 1 and 2 of i choose the side in x, y and z: corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = c + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        const Vec4 w = m * Vec4(local, 1);
        verts.insert(verts.end(), {w.x, w.y, w.z});
    }
    // counter-clockwise seen from outside, with y up (what Recast expects for the top face)
    static const int kFaces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 4, 6}, {0, 6, 2},
                                      {1, 3, 7}, {1, 7, 5}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (auto& f : kFaces) tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
}

}  // namespace

void BoxCollider::AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
    // A negative size would mirror the box and turn its faces inside out, hence abs.
    AddBox(transform().localToWorldMatrix(), center, glm::abs(size) * 0.5f, verts, tris);
}

// Round shapes stand in as their bounding boxes: the navmesh erodes by the agent radius anyway.
void SphereCollider::AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
    AddBox(transform().localToWorldMatrix(), center, Vec3(std::abs(radius)), verts, tris);
}

void CapsuleCollider::AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
    const float r = std::abs(radius);
    // Half the height never falls below the radius: radius 0.5 with height 0.6 gives 0.5, not 0.3.
    AddBox(transform().localToWorldMatrix(), center, Vec3(r, std::max(r, std::abs(height) * 0.5f), r), verts, tris);
}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> m) {
    mesh = std::move(m);
    Refresh();
}

void MeshCollider::AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
    if (!mesh) return;
    const Mat4& m = transform().localToWorldMatrix();
    const int base = int(verts.size() / 3);
    for (auto& v : mesh->vertices) {
        const Vec4 w = m * Vec4(v + center, 1);
        verts.insert(verts.end(), {w.x, w.y, w.z});
    }
    // One or two leftover indices at the end are ignored.
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const int a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
        const int n = int(mesh->vertices.size());
        // Drops a triangle with an index outside this mesh, which could otherwise point into
        // another collider's vertices.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        tris.insert(tris.end(), {base + a, base + b, base + c});
    }
}

}  // namespace engine
