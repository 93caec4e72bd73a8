#pragma once
// Models: named parts (primitive meshes with a colour and a local pose) nested like a skeleton.
// Instancing makes one object per part, each carrying a MeshRenderer, so clips animate parts directly.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/reflect/asset.h"
#include "engine/reflect/read_context.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Scene;

enum class HumanBone {
    Hips, Spine, Chest, Neck, Head,
    LeftUpperArm, LeftLowerArm, LeftHand, RightUpperArm, RightLowerArm, RightHand,
    LeftUpperLeg, LeftLowerLeg, LeftFoot, RightUpperLeg, RightLowerLeg, RightFoot,
    Count
};
const char* HumanBoneName(HumanBone b);
std::optional<HumanBone> HumanBoneFromName(const std::string& name);

struct ModelPart {
    std::string name;
    bool visible = true;  // false: a pivot with no mesh (joints)
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color = Color::White();
    Vec3 position{0};
    Quat rotation = Identity();
    Vec3 scale{1};
    // The mesh's own size: kept off the part so children are not stretched by it (a "<name>Mesh" child).
    Vec3 size{1};
    std::vector<ModelPart> children;
};

// Which part plays which humanoid bone. A model names its parts after the bones by default; an avatar
// maps a rig whose parts are named otherwise.
class Avatar : public Asset {
public:
    std::array<std::string, size_t(HumanBone::Count)> parts;  // empty: the bone's own name
    const std::string& PartFor(HumanBone b) const { return parts[size_t(b)]; }
};

class Model : public Asset {
public:
    ModelPart root;
    std::shared_ptr<Avatar> avatar;  // may be null

    // Builds the part objects under parent (or at the scene root); returns the root part object.
    GameObject* Instantiate(World& world, Transform* parent = nullptr, Scene* scene = nullptr) const;
    const ModelPart* FindPart(const std::string& name) const;
    size_t partCount() const;
};

// The first object named name at or below t, depth first.
Transform* FindPartByName(Transform& t, const std::string& name);
// The part object standing for a humanoid bone below root: through the avatar when given, else by name.
Transform* FindBone(Transform& root, HumanBone bone, const Avatar* avatar);

namespace reflect {
class Registry;
std::shared_ptr<Model> LoadModel(const Json& j, ReadContext& ctx);
std::shared_ptr<Avatar> LoadAvatar(const Json& j, ReadContext& ctx);
}  // namespace reflect

}  // namespace engine
