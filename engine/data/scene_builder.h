#pragma once
// Builds objects from authored JSON in two passes: first every object and component is created (so
// "#id" can name any of them), then every field is read. The caller holds World::DeferActivation()
// around both, so no Awake runs before the last field is set.
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data/content_files.h"
#include "engine/data/file_context.h"
#include "engine/data/load_error.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
class World;
class Component;
}

namespace engine::reflect {
struct TypeInfo;
}

namespace engine::data {

class Assets;
class Prefab;

class SceneBuilder {
public:
    SceneBuilder(World& world, Assets& assets, LoadErrors& errors);

    // Creates the objects of a scene file ({"objects": [...]}) in scene. file names it in errors.
    void AddSceneFile(const Json& json, const std::string& file, Scene& scene);
    // Creates one instance of prefab under parent (or as a root of scene).
    GameObject* AddPrefab(const std::shared_ptr<Prefab>& prefab, Scene* scene, Transform* parent);
    // The second pass: reads every field; safe to call once after all Add calls.
    void ReadFields();

private:
    struct Pending {
        GameObject* go;
        Component* component;
        const reflect::TypeInfo* type;
        const Json* fields;
        IdScope* scope;
        std::string label;
    };

    GameObject* AddObject(const Json& j, IdScope& scope, Scene* scene, Transform* parent, const std::string& where);
    GameObject* AddInstance(const Json& j, IdScope& outer, Scene* scene, Transform* parent, const std::string& where);
    GameObject* InstantiatePrefab(const std::shared_ptr<Prefab>& prefab, Scene* scene, Transform* parent,
                                  const std::string& where);
    void ApplyProperties(GameObject& go, const Json& j, FileContext& ctx);
    void AddComponents(GameObject& go, const Json& list, IdScope& scope, FileContext& ctx);
    void ApplyOverrides(GameObject& root, const Json& list, IdScope& scope, FileContext& ctx);
    IdScope& NewScope(const std::string& file);

    World& world_;
    Assets& assets_;
    LoadErrors& errors_;
    std::deque<IdScope> scopes_;  // stable addresses: pending reads point at them
    std::vector<std::shared_ptr<Prefab>> held_;  // keeps every prefab's JSON alive until the fields are read
    std::vector<Pending> pending_;
    std::vector<std::string> prefabStack_;  // catches a prefab that contains itself
    std::set<std::string> reportedAssets_;
};

}  // namespace engine::data
