#pragma once
// A world for the level-flow tests: every type registered, a preference store in a folder that can
// outlive the world (to play a restart), the fixture content, and the log lines seen.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/scene_manager.h"
#include "engine/platform/preferences.h"

namespace slice_test {

struct TempFolder {
    std::filesystem::path path;
    TempFolder();
    ~TempFolder();
};

struct Rig {
    engine::World world;
    engine::platform::Preferences* prefs = nullptr;
    engine::data::SceneManager* scenes = nullptr;
    std::vector<std::string> logs;

    explicit Rig(const std::filesystem::path& prefsFolder);
    ~Rig();

    void Frame(double dt = 1.0 / 60) { world.Step(dt); }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    void Seconds(double s, double dt = 1.0 / 60) { Frames(int(s / dt + 0.5), dt); }
    template <class P>
    bool FramesUntil(P pred, int budget = 600) {
        for (int i = 0; i < budget; ++i) {
            if (pred()) return true;
            world.Step(1.0 / 60);
        }
        return pred();
    }
    int Logged(const std::string& line) const;
    engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
        auto* go = world.CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        return go;
    }

private:
    int sink_ = 0;
};

// A rig with a folder of its own.
struct OwnRig {
    TempFolder folder;
    Rig rig{folder.path};
};

}  // namespace slice_test
