/*
 * Clones a prefab into a running world: the name is turned into a path under prefabs/, the prefab
 * comes from the world's Assets service, created on first need, and a SceneBuilder makes the
 * objects and then reads their fields. Errors are logged, and a clone with field errors is still
 * returned.
 */
#include "engine/data/resources.h"

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_builder.h"

namespace engine::data {

namespace {

Assets& AssetsOf(World& world) {
    if (auto* a = world.Get<Assets>()) return *a;
    return world.Emplace<Assets>();
}

}  // namespace

GameObject* Resources::Instantiate(World& world, const std::string& name, Transform* parent) {
    const std::string file = "prefabs/" + name;
    // An empty name gives "prefabs/", whose last part is empty, so it is refused here.
    if (!IsSafeContentPath(file)) {
        Log::Error(Str("Instantiate: \"", name, "\" is not a resource name"));
        return nullptr;
    }
    auto prefab = AssetsOf(world).Get<Prefab>(file);
    if (!prefab) {
        Log::Error(Str("Instantiate: no prefab \"", name, "\""));
        return nullptr;
    }
    return Instantiate(world, prefab, parent);
}

GameObject* Resources::Instantiate(World& world, const std::shared_ptr<Prefab>& prefab, Transform* parent) {
    if (!prefab) return nullptr;
    LoadErrors errors;
    GameObject* root = nullptr;
    {
        // Held until objects, fields and the final name are all in place, then released at the end
        // of the block, before the function returns.
        auto hold = world.DeferActivation();
        SceneBuilder builder(world, AssetsOf(world), errors);
        Scene* scene = parent ? parent->gameObject().scene() : nullptr;
        root = builder.AddPrefab(prefab, scene, parent);
        builder.ReadFields();
        // Comes after ReadFields, so field errors show the prefab's plain name.
        if (root) root->SetName(root->name() + "(Clone)");
    }
    for (auto& e : errors) Log::Error(e.ToString());
    return root;
}

}  // namespace engine::data
