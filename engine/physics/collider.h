#pragma once
// Collision shapes on objects. A collider on an object with a Rigidbody becomes part of that body;
// others are static and follow their transform (moving them by the transform moves the collider).
// Shape fields are read when the collider is enabled; call Refresh() after changing them at run time.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct ColliderState;

class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = false;
    Vec3 center{0};

    // The rigid body this collider moves with (on this object or a parent), or null.
    Rigidbody* attachedRigidbody() const;
    // Rebuilds the shape from the fields.
    void Refresh();
    void SetTrigger(bool on);

    // World-space triangles of the shape (for the navmesh build).
    virtual void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsImpl;
    ColliderState* state_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1};
    void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const override;
};

// Upright along the local y axis; height includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const override;
};

// Triangle data in the object's local space.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

// Always static or kinematic: concave shapes do not move dynamically.
class MeshCollider : public Collider {
public:
    std::shared_ptr<const TriangleMesh> mesh;
    void SetMesh(std::shared_ptr<const TriangleMesh> m);
    void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const override;
};

}  // namespace engine
