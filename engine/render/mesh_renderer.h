#pragma once
// What a renderer draws for an object: a mesh (a primitive shape, or a baked one) with a colour.
// Model parts are objects carrying one of these.
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Custom };

class Mesh;
class Material;

class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    std::shared_ptr<Mesh> customMesh;  // when mesh is Custom (baked meshes)
    std::shared_ptr<Material> material;  // null: the default lit material tinted by color
    Color color = Color::White();
    Color emission = Color::Black();
    bool castShadows = true;
    bool receiveShadows = true;
    // Further material slots after `material` (slot 0). Primitive meshes have one part and draw slot 0.
    std::vector<std::shared_ptr<Material>> extraMaterials;

    std::vector<std::shared_ptr<Material>> materials() const;
    void SetMaterials(const std::vector<std::shared_ptr<Material>>& list);
    // This renderer's private copy of a slot, made on the first request; others sharing the asset
    // are not affected by changes to it. An empty slot gets a copy of the default lit material.
    std::shared_ptr<Material> InstanceMaterial(size_t slot = 0);

private:
    std::vector<std::weak_ptr<Material>> ownCopies_;
};

}  // namespace engine
