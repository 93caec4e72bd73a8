#pragma once
// Instances of prefabs made by code: Resources::Instantiate(world, "Ban") clones content/prefabs/Ban.json
// as "Ban(Clone)".
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Transform;
class World;
}

namespace engine::data {

class Prefab;

class Resources {
public:
    // The clone is named after the prefab with "(Clone)" appended, is awake and enabled on return, and
    // belongs to parent's scene or the active scene. Null (errors in the log) when the prefab is missing.
    static GameObject* Instantiate(World& world, const std::string& name, Transform* parent = nullptr);
    static GameObject* Instantiate(World& world, const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);
};

}  // namespace engine::data
