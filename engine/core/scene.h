#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded set of objects. Several scenes can be loaded at once; the persistent scene holds the
// objects kept across loads.
class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    bool isPersistent() const { return persistent_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }

    void SetBuildIndex(int i) { buildIndex_ = i; }
    void SetPath(std::string p) { path_ = std::move(p); }
    const std::string& path() const { return path_; }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string name_, path_;
    int buildIndex_ = -1;
    int handle_ = 0;
    bool loaded_ = true;
    bool persistent_ = false;
    std::vector<GameObject*> roots_;
};

}  // namespace engine
