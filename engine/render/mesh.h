#pragma once
// Triangle meshes on the CPU: flat-shaded primitives for the low-poly look, and baked meshes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec4 color{1};  // multiplied with the renderer's colour; baked meshes keep their parts' colours here
};

class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    // Bump after editing so the renderer uploads again.
    uint32_t version = 0;

    size_t triangleCount() const { return indices.size() / 3; }
    void AddTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
    // Flat-shaded triangle from three points (normal from the winding, clockwise seen from the front).
    void AddFlatTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color = Vec4(1));
    void AddFlatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color = Vec4(1));
    void Append(const Mesh& other, const Mat4& transform, const Vec4& color);
    // Axis-aligned bounds in mesh space.
    void Bounds(Vec3& min, Vec3& max) const;
};

// The shared primitives, centred on the origin: box 1 m; sphere 1 m across; cylinder and capsule 1 m
// across and 2 m tall; cone 1 m across and 1 m tall; plane 10 m square facing up; quad 1 m facing -z.
std::shared_ptr<const Mesh> PrimitiveMeshOf(PrimitiveMesh kind);

// Holds a custom mesh for an object; a MeshRenderer whose mesh is Custom draws it.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

// Bakes every active mesh renderer under root (root included) into one mesh in root's local space,
// with each part's colour in the vertices: a posed model becomes one static mesh.
std::shared_ptr<Mesh> BakeMesh(GameObject& root);

}  // namespace engine
