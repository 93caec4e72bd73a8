// gcc 12 at -O3 misreports string concatenations as overlapping copies
#pragma GCC diagnostic ignored "-Wrestrict"
#include "engine/anim/model.h"

#include "engine/anim/curve.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/reflect/field_codec.h"

namespace engine {

// Turns JSON descriptions of models into trees of parts, and those trees into game objects.
// LoadModel and LoadAvatar report problems through the ReadContext and carry on, so they return an
// object even after errors. Instantiate walks the part tree through Build, making each object
// before those of its children. FindBone later searches the built transforms by name, taking the
// name from an avatar entry or, failing that, from this table.
static const char* const kBoneNames[] = {
    "Hips", "Spine", "Chest", "Neck", "Head",
    "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand",
    "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};
// This catches a missing or extra name but not two swapped ones: the table is indexed by HumanBone
// value, so its order must follow the enum.
static_assert(std::size(kBoneNames) == size_t(HumanBone::Count));

const char* HumanBoneName(HumanBone b) { return b < HumanBone::Count ? kBoneNames[size_t(b)] : "?"; }

// The match is exact, so "hips" gives nullopt where "Hips" gives a bone.
std::optional<HumanBone> HumanBoneFromName(const std::string& name) {
    for (size_t i = 0; i < size_t(HumanBone::Count); ++i)
        if (name == kBoneNames[i]) return HumanBone(i);
    return std::nullopt;
}

static GameObject* Build(World& world, const ModelPart& part, Transform* parent, Scene* scene) {
    GameObject* go = world.CreateGameObject(part.name, scene);
    if (parent) go->transform().SetParent(parent, false);
    // The pose is written after parenting, so these local values are the ones that stand, whatever
    // SetParent did to them.
    go->transform().SetLocalPositionAndRotation(part.position, part.rotation);
    go->transform().SetLocalScale(part.scale);
    if (part.visible) {
        GameObject* holder = go;
        // A part "Arm" of size (1, 3, 1) gets a child "ArmMesh" scaled by it, which carries the
        // renderer. With size (1, 1, 1) the renderer sits on the part itself, so code looking for
        // it must expect both layouts.
        if (part.size != Vec3(1)) {
            holder = world.CreateGameObject(part.name + "Mesh", scene);
            holder->transform().SetParent(&go->transform(), false);
            holder->transform().SetLocalScale(part.size);
        }
        auto* r = holder->AddComponent<MeshRenderer>();
        r->mesh = part.mesh;
        r->color = part.color;
    }
    // Children hang from go, not from holder, which keeps them clear of the mesh size. They are
    // built even when this part is invisible.
    for (auto& c : part.children) Build(world, c, &go->transform(), scene);
    return go;
}

GameObject* Model::Instantiate(World& world, Transform* parent, Scene* scene) const {
    // parts appear together, fully built, before any of them wakes
    auto hold = world.DeferActivation();
    // The hold outlives this call, so it covers the whole recursion.
    return Build(world, root, parent, scene);
}

const ModelPart* Model::FindPart(const std::string& name) const {
    // The lambda calls itself, which needs a named std::function. It tests a part before its
    // children, so with duplicate names the first in depth-first order wins. The pointer leads
    // into root and is valid only while the part tree is left unchanged.
    std::function<const ModelPart*(const ModelPart&)> find = [&](const ModelPart& p) -> const ModelPart* {
        if (p.name == name) return &p;
        for (auto& c : p.children)
            if (auto* f = find(c)) return f;
        return nullptr;
    };
    return find(root);
}

// Invisible pivots count too, but the extra "Mesh" objects made by Build do not, so a model can
// yield more objects than this number.
size_t Model::partCount() const {
    std::function<size_t(const ModelPart&)> count = [&](const ModelPart& p) {
        size_t n = 1;
        for (auto& c : p.children) n += count(c);
        return n;
    };
    return count(root);
}

static Transform* FindPartIn(Transform& t, const std::string& name, bool activeOnly) {
    // An inactive object ends the search of its whole branch, since nothing below it can be active
    // in the hierarchy.
    if (activeOnly && !t.gameObject().activeInHierarchy()) return nullptr;
    if (t.gameObject().name() == name) return &t;
    for (auto* c : t.children())
        if (auto* f = FindPartIn(*c, name, activeOnly)) return f;
    return nullptr;
}

Transform* FindPartByName(Transform& t, const std::string& name) {
    // a rig may hold several models with the same part names; the one switched on is the one worn
    if (auto* f = FindPartIn(t, name, true)) return f;
    // The second pass lets parts of a switched-off model still be found; null means that no object
    // has the name at all.
    return FindPartIn(t, name, false);
}

Transform* FindBone(Transform& root, HumanBone bone, const Avatar* avatar) {
    // One arm of the conditional is a temporary, so mapped refers to a copy that lives until the
    // function returns. PartFor does no range check: with an avatar, bone must be below Count.
    const std::string& mapped = avatar ? avatar->PartFor(bone) : std::string();
    // An avatar that maps only Head to "Skull" makes Head search for "Skull", while Neck still
    // searches for "Neck".
    return FindPartByName(root, mapped.empty() ? std::string(HumanBoneName(bone)) : mapped);
}

namespace reflect {

// On failure out is left untouched, so the part keeps the mesh it had, Box by default.
static bool ReadMesh(PrimitiveMesh& out, const Json& j, ReadContext& ctx) {
    static const std::pair<const char*, PrimitiveMesh> names[] = {
        {"Box", PrimitiveMesh::Box},       {"Sphere", PrimitiveMesh::Sphere}, {"Capsule", PrimitiveMesh::Capsule},
        {"Cylinder", PrimitiveMesh::Cylinder}, {"Cone", PrimitiveMesh::Cone}, {"Plane", PrimitiveMesh::Plane},
        {"Quad", PrimitiveMesh::Quad}};
    if (j.is_string())
        for (auto& [n, v] : names)
            if (j.get<std::string>() == n) {
                out = v;
                return true;
            }
    ctx.Error("expected a primitive mesh (Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad), got " +
              (j.is_string() ? "\"" + j.get<std::string>() + "\"" : DescribeJson(j)));
    return false;
}

static void ReadPart(ModelPart& part, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected a part, got " + DescribeJson(j));
        return;
    }
    for (auto& [k, v] : j.items()) {
        PathScope p(ctx, std::string(".") + k);
        if (k == "name") FieldCodec<std::string>::Read(part.name, v, ctx);
        else if (k == "mesh") {
            // Only an explicit null makes a pivot; leaving "mesh" out keeps the part visible with
            // the default box.
            if (v.is_null()) part.visible = false;
            else ReadMesh(part.mesh, v, ctx);
        } else if (k == "color") FieldCodec<Color>::Read(part.color, v, ctx);
        else if (k == "position") FieldCodec<Vec3>::Read(part.position, v, ctx);
        else if (k == "rotation") FieldCodec<Quat>::Read(part.rotation, v, ctx);
        else if (k == "scale") FieldCodec<Vec3>::Read(part.scale, v, ctx);
        else if (k == "size") FieldCodec<Vec3>::Read(part.size, v, ctx);
        else if (k == "children") {
            if (!v.is_array()) {
                ctx.Error("expected a list of parts, got " + DescribeJson(v));
                continue;
            }
            // Sizing the list first keeps element references steady during the recursion. An entry
            // that fails to read stays as a default part, so indices still match the JSON.
            part.children.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                PathScope q(ctx, IndexPath(i));
                ReadPart(part.children[i], v[i], ctx);
            }
        } else ctx.Error("unknown field \"" + k + "\" of a model part");
    }
    // Keys may come in any order, so the name can be checked only after the loop.
    if (part.name.empty()) ctx.Error("a part needs a \"name\"");
}

std::shared_ptr<Model> LoadModel(const Json& j, ReadContext& ctx) {
    auto m = std::make_shared<Model>();
    // Without a root the other keys are not looked at, so this is the only error reported.
    if (!j.contains("root")) {
        ctx.Error("a model needs a \"root\" part");
        return m;
    }
    for (auto& [k, v] : j.items()) {
        PathScope p(ctx, k);
        if (k == "root") ReadPart(m->root, v, ctx);
        else if (k == "avatar") FieldCodec<std::shared_ptr<Avatar>>::Read(m->avatar, v, ctx);
        else if (k != "type") ctx.Error("unknown field \"" + k + "\" of a model");
    }
    return m;
}

std::shared_ptr<Avatar> LoadAvatar(const Json& j, ReadContext& ctx) {
    auto a = std::make_shared<Avatar>();
    for (auto& [k, v] : j.items()) {
        PathScope p(ctx, k);
        if (k == "type") continue;
        if (k != "bones" || !v.is_object()) {
            ctx.Error(k == "bones" ? "expected {bone: part name}" : "unknown field \"" + k + "\" of an avatar");
            continue;
        }
        for (auto& [bone, part] : v.items()) {
            PathScope q(ctx, std::string(".") + bone);
            // A name that was found is always below Count, so it can index parts directly. Bones
            // not listed keep an empty entry, which FindBone reads as the bone's own name.
            auto b = HumanBoneFromName(bone);
            if (!b) ctx.Error("\"" + bone + "\" is not a humanoid bone");
            else FieldCodec<std::string>::Read(a->parts[size_t(*b)], part, ctx);
        }
    }
    return a;
}

}  // namespace reflect
}  // namespace engine
