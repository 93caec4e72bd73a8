#pragma once
// Scenes by name (content/scenes/NAME.json): single or additive, now or over a few frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/content_files.h"
#include "engine/data/load_error.h"
#include "engine/reflect/registry.h"

namespace engine::data {

class Assets;

enum class LoadSceneMode { Single, Additive };

// A scene load in progress. progress climbs to 0.9 while the file and its assets are prepared and
// reaches 1, with isDone, only when the scene has been activated at the end of a frame.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false the load waits at 0.9 without activating.
    bool allowSceneActivation = true;
    // A load that could not start (missing or unreadable file) is done at once, with failed set.
    bool failed() const { return failed_; }
    Scene* scene() const { return scene_; }
    const std::string& sceneName() const { return name_; }
    const LoadErrors& errors() const { return errors_; }

private:
    friend class SceneManager;
    std::string name_, file_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    float progress_ = 0;
    bool done_ = false, failed_ = false, parsed_ = false;
    int framesReady_ = 0;
    Json json_;
    std::vector<std::string> toPreload_;
    size_t preloaded_ = 0;
    Scene* scene_ = nullptr;
    LoadErrors errors_;
};

class SceneManager : public Service {
public:
    // Hooks the end of world's frames for async activation and installs Invoke of registered operations.
    SceneManager(World& world, Assets& assets);
    ~SceneManager() override;

    // Loads now; null when the file is missing or unreadable (nothing is unloaded then). Errors inside
    // the file are logged and the rest of the scene still loads.
    Scene* Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* Load(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects now; false when no such scene is loaded.
    bool Unload(const std::string& name);

    // content/build.json: {"scenes": ["Splash", "MainMenu", ...]}; -1 for scenes not listed.
    int BuildIndexOf(const std::string& name) const;
    const std::vector<std::string>& buildScenes() const { return build_; }

    Scene* activeScene() const { return world_.activeScene(); }
    Scene* GetSceneByName(const std::string& name) const { return world_.FindScene(name); }
    void SetActiveScene(Scene& s) { world_.SetActiveScene(s); }
    void DontDestroyOnLoad(GameObject& go) { world_.DontDestroyOnLoad(go); }
    size_t UnloadUnusedAssets();

    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Told of every scene activated by a load (loaded true) and every scene a load or Unload removed.
    using SceneListener = std::function<void(const std::string& name, LoadSceneMode mode, bool loaded)>;
    void AddSceneListener(SceneListener l) { listeners_.push_back(std::move(l)); }

    // Errors of the last load that finished (also written to the log).
    const LoadErrors& lastErrors() const { return lastErrors_; }

private:
    void EndOfFrame();
    bool Prepare(AsyncOperation& op);  // reads and parses; false when the file is missing or broken
    Scene* Activate(AsyncOperation& op);
    void Finish(AsyncOperation& op);
    std::shared_ptr<AsyncOperation> Begin(const std::string& name, LoadSceneMode mode);
    void ReadBuild();

    World& world_;
    Assets& assets_;
    int hook_ = 0;
    std::vector<std::string> build_;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
    LoadErrors lastErrors_;
    std::vector<Json> retired_;  // parsed files, freed at the end of the frame rather than mid-load
    bool quit_ = false;
    std::vector<SceneListener> listeners_;
    void Tell(const std::string& name, LoadSceneMode mode, bool loaded);
};

// Adds Assets and a SceneManager to world (content from root) and installs Invoke; the usual set-up.
SceneManager& InstallData(World& world, const std::string& contentRoot = DefaultContentRoot(),
                          const reflect::Registry& registry = reflect::Registry::Default());

}  // namespace engine::data
