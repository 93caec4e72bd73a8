#pragma once
// What a renderer draws for an object: a mesh (a primitive shape, or a baked one) with a colour.
// Model parts are objects carrying one of these.
#include <memory>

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
};

}  // namespace engine
