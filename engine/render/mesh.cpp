/*
 * Builds triangle meshes in memory and merges them. The Make functions generate corner points and
 * pass each triangle to Outward, which settles the winding before AddFlatTriangle works out the
 * normal, so the generators need not care about corner order. PrimitiveMeshOf builds the
 * primitives once and shares them from then on. BakeMesh picks a source mesh for each enabled
 * renderer and uses Append to move it into the root's space.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cmath>
#include <mutex>

#include "engine/core/game_object.h"

namespace engine {

// Each triangle gets three vertices of its own, because a flat normal belongs to one face and
// cannot be shared with a neighbour.
void Mesh::AddTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    const auto base = uint32_t(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::AddFlatTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color) {
    const Vec3 n = Normalized(glm::cross(b - a, c - a));
    AddTriangle({a, n, color}, {b, n, color}, {c, n, color});
}

// The corners must run in order around the edge, since the quad is split along the diagonal from a
// to c. The result has six vertices, not four.
void Mesh::AddFlatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color) {
    AddFlatTriangle(a, b, c, color);
    AddFlatTriangle(a, c, d, color);
}

void Mesh::Append(const Mesh& other, const Mat4& m, const Vec4& color) {
    // Normals need the inverse transpose to stay perpendicular under uneven scale: with x scaled
    // by 2, a normal along (1, 1, 0) turns to (0.5, 1, 0) before it is normalised.
    const Mat3 nm = glm::transpose(glm::inverse(Mat3(m)));
    // Taken before any vertex is added, so the other mesh's index 0 lands on the first appended
    // vertex. The other mesh must not be this one, as its vertices are read while this list grows.
    const auto base = uint32_t(vertices.size());
    for (const MeshVertex& v : other.vertices)
        vertices.push_back({Vec3(m * Vec4(v.position, 1)), Normalized(nm * v.normal), v.color * color});
    // a mirrored transform flips the winding; keep faces pointing out
    const bool flip = glm::determinant(Mat3(m)) < 0;
    // With a scale of (-1, 1, 1) the determinant is negative and a triangle 0, 1, 2 is stored as
    // 0, 2, 1. An incomplete triple at the end is ignored.
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[flip ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[flip ? i + 1 : i + 2]);
    }
}

void Mesh::Bounds(Vec3& mn, Vec3& mx) const {
    // An empty mesh gets zero bounds at the origin; otherwise the huge starting values give way to
    // the first vertex.
    mn = Vec3(vertices.empty() ? 0 : 1e30f);
    mx = Vec3(vertices.empty() ? 0 : -1e30f);
    for (auto& v : vertices) {
        mn = glm::min(mn, v.position);
        mx = glm::max(mx, v.position);
    }
}

namespace {

// Adds a flat triangle whose front faces away from centre (primitives are convex).
void Outward(Mesh& m, Vec3 a, Vec3 b, Vec3 c, const Vec3& centre) {
    // The length of this cross product is twice the triangle's area, so the test below drops
    // slivers that have no usable normal.
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, n) < 1e-12f) return;  // degenerate at a pole
    // Swapping two corners reverses the normal. The centre must lie on the inner side of the face
    // for this test to pick the right one.
    if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) std::swap(b, c);
    m.AddFlatTriangle(a, b, c);
}

// Angle 0 points along +z and a quarter turn points along +x.
Vec3 Ring(float angle, float radius, float y) { return {std::sin(angle) * radius, y, std::cos(angle) * radius}; }

Mesh MakeBox() {
    Mesh m;
    const float h = 0.5f;
    const std::array<Vec3, 6> normals = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                         Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
    for (const Vec3& n : normals) {
        // The helper axis must not be parallel to the normal, or the cross product below would
        // vanish. For n = (1, 0, 0), u is y, v is z, and the face's corners all have x = 0.5.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = n * h;
        const Vec3 p0 = c - u * h - v * h, p1 = c + u * h - v * h, p2 = c + u * h + v * h, p3 = c - u * h + v * h;
        Outward(m, p0, p1, p2, Vec3(0));
        Outward(m, p0, p2, p3, Vec3(0));
    }
    return m;
}

// The polar angle runs from 0 at the top to pi at the bottom. At each pole two corners of a cell
// coincide and Outward drops one of its triangles, so 12 segments and 8 rings give 12 * (16 - 2) =
// 168 triangles.
Mesh MakeSphere(int segments, int rings) {
    Mesh m;
    const float pi = 3.14159265f;
    for (int r = 0; r < rings; ++r) {
        const float t0 = pi * float(r) / float(rings), t1 = pi * float(r + 1) / float(rings);
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2 * pi * float(s) / float(segments), a1 = 2 * pi * float(s + 1) / float(segments);
            const Vec3 p00 = Ring(a0, 0.5f * std::sin(t0), 0.5f * std::cos(t0));
            const Vec3 p01 = Ring(a1, 0.5f * std::sin(t0), 0.5f * std::cos(t0));
            const Vec3 p10 = Ring(a0, 0.5f * std::sin(t1), 0.5f * std::cos(t1));
            const Vec3 p11 = Ring(a1, 0.5f * std::sin(t1), 0.5f * std::cos(t1));
            Outward(m, p00, p10, p11, Vec3(0));
            Outward(m, p00, p11, p01, Vec3(0));
        }
    }
    return m;
}

// Each segment adds two side triangles and one slice of each end cap, so 12 segments give 48
// triangles.
Mesh MakeCylinder(int segments, float radius, float height) {
    Mesh m;
    const float pi = 3.14159265f, h = height * 0.5f;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * pi * float(s) / float(segments), a1 = 2 * pi * float(s + 1) / float(segments);
        const Vec3 b0 = Ring(a0, radius, -h), b1 = Ring(a1, radius, -h), t0 = Ring(a0, radius, h), t1 = Ring(a1, radius, h);
        Outward(m, b0, t0, t1, Vec3(0));
        Outward(m, b0, t1, b1, Vec3(0));
        Outward(m, Vec3(0, h, 0), t0, t1, Vec3(0));
        Outward(m, Vec3(0, -h, 0), b0, b1, Vec3(0));
    }
    return m;
}

// Each segment adds its strip of the side and then its slice of both caps. The caps' last ring
// lies at a quarter turn from the pole, where its radius and height match the ends of the side.
Mesh MakeCapsule(int segments, int capRings) {
    Mesh m;
    const float pi = 3.14159265f, r = 0.5f, h = 0.5f;  // 2 m tall: 1 m of side plus two half-metre caps
    auto point = [&](float a, float theta, float yCentre) {
        return Ring(a, r * std::sin(theta), yCentre + r * std::cos(theta));
    };
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * pi * float(s) / float(segments), a1 = 2 * pi * float(s + 1) / float(segments);
        Outward(m, Ring(a0, r, -h), Ring(a0, r, h), Ring(a1, r, h), Vec3(0));
        Outward(m, Ring(a0, r, -h), Ring(a1, r, h), Ring(a1, r, -h), Vec3(0));
        for (int k = 0; k < capRings; ++k) {
            const float t0 = 0.5f * pi * float(k) / float(capRings), t1 = 0.5f * pi * float(k + 1) / float(capRings);
            // top cap around (0, h, 0), bottom cap mirrored
            for (float sign : {1.0f, -1.0f}) {
                const Vec3 c(0, sign * h, 0);
                // Negating y for the bottom cap also reverses the winding, which Outward then puts
                // right using the cap's own centre.
                auto P = [&](float a, float t) {
                    Vec3 p = point(a, t, 0);
                    p.y *= sign;
                    return p + c;
                };
                const Vec3 p00 = P(a0, t0), p01 = P(a1, t0), p10 = P(a0, t1), p11 = P(a1, t1);
                Outward(m, p00, p10, p11, c);
                Outward(m, p00, p11, p01, c);
            }
        }
    }
    return m;
}

// Each segment gives one sloping face and one slice of the base.
Mesh MakeCone(int segments) {
    Mesh m;
    const float pi = 3.14159265f;
    const Vec3 apex(0, 0.5f, 0), base(0, -0.5f, 0);
    const Vec3 centre(0, -0.1f, 0);  // inside the cone, so every face tests outward
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * pi * float(s) / float(segments), a1 = 2 * pi * float(s + 1) / float(segments);
        const Vec3 b0 = Ring(a0, 0.5f, -0.5f), b1 = Ring(a1, 0.5f, -0.5f);
        Outward(m, apex, b0, b1, centre);
        Outward(m, base, b0, b1, centre);
    }
    return m;
}

Mesh MakePlane() {
    Mesh m;
    // a grid, so point lights and fog vary smoothly across large floors
    const int n = 10;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x0 = -5 + float(i), z0 = -5 + float(j);
            const Vec3 a(x0, 0, z0), b(x0, 0, z0 + 1), c(x0 + 1, 0, z0 + 1), d(x0 + 1, 0, z0);
            // A flat sheet has no inside, so a point one unit below each cell serves as the centre
            // and turns the faces up.
            Outward(m, a, b, c, Vec3(x0 + 0.5f, -1, z0 + 0.5f));
            Outward(m, a, c, d, Vec3(x0 + 0.5f, -1, z0 + 0.5f));
        }
    return m;
}

Mesh MakeQuad() {
    Mesh m;
    const Vec3 a(-0.5f, -0.5f, 0), b(-0.5f, 0.5f, 0), c(0.5f, 0.5f, 0), d(0.5f, -0.5f, 0);
    // The reference point behind the quad, at z = 1, makes its front face -z.
    Outward(m, a, b, c, Vec3(0, 0, 1));
    Outward(m, a, c, d, Vec3(0, 0, 1));
    return m;
}

}  // namespace

std::shared_ptr<const Mesh> PrimitiveMeshOf(PrimitiveMesh kind) {
    static std::once_flag once;
    static std::array<std::shared_ptr<const Mesh>, 7> meshes;
    // The first caller builds all seven meshes while other threads wait, and later calls only read
    // the array.
    std::call_once(once, [] {
        meshes[int(PrimitiveMesh::Box)] = std::make_shared<Mesh>(MakeBox());
        meshes[int(PrimitiveMesh::Sphere)] = std::make_shared<Mesh>(MakeSphere(12, 8));
        meshes[int(PrimitiveMesh::Capsule)] = std::make_shared<Mesh>(MakeCapsule(12, 3));
        meshes[int(PrimitiveMesh::Cylinder)] = std::make_shared<Mesh>(MakeCylinder(12, 0.5f, 2));
        meshes[int(PrimitiveMesh::Cone)] = std::make_shared<Mesh>(MakeCone(10));
        meshes[int(PrimitiveMesh::Plane)] = std::make_shared<Mesh>(MakePlane());
        meshes[int(PrimitiveMesh::Quad)] = std::make_shared<Mesh>(MakeQuad());
    });
    const int i = int(kind);
    // Custom has the value 7, one past the end of the array, so it yields null, which BakeMesh
    // relies on to skip a renderer without a mesh.
    return i >= 0 && i < int(meshes.size()) ? meshes[size_t(i)] : nullptr;
}

std::shared_ptr<Mesh> BakeMesh(GameObject& root) {
    auto out = std::make_shared<Mesh>();
    const Mat4 toRoot = root.transform().worldToLocalMatrix();
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        // The order of choice is customMesh, whatever the mesh kind says, then the MeshFilter's
        // mesh for Custom, then the shared primitive.
        std::shared_ptr<const Mesh> src = r->customMesh;
        if (!src && r->mesh == PrimitiveMesh::Custom)
            if (auto* f = r->gameObject().GetComponent<MeshFilter>()) src = f->mesh;
        if (!src) src = PrimitiveMeshOf(r->mesh);
        if (!src) continue;
        // The matrix takes a vertex from the part's space to the world and then into the root's
        // space. Only the renderer's own colour is baked; its material is not consulted.
        out->Append(*src, toRoot * r->transform().localToWorldMatrix(), r->color.vec());
    }
    out->version = 1;
    return out;
}

}  // namespace engine
