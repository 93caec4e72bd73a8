#pragma once
// A gameplay world for the core's tests: registered types, a preference store in a fresh folder,
// an analytics client without endpoint whose screen views are recorded, and the fixture content.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/scene_manager.h"
#include "engine/platform/analytics.h"
#include "engine/platform/preferences.h"

namespace gamecore_test {

void RegisterAllTypes();
std::string FixtureContent();

// Removed after the world, whose preference store flushes into it on the way out.
struct TempFolder {
    std::filesystem::path path;
    TempFolder();
    ~TempFolder();
};

struct GameRig {
    TempFolder folder;
    engine::World world;
    engine::platform::Preferences* prefs = nullptr;
    engine::data::SceneManager* scenes = nullptr;
    std::vector<std::string> screenViews;
    std::vector<std::string> prefWrites;  // "Key=value"
    std::vector<std::string> logs;

    GameRig();
    ~GameRig();

    int Pref(const char* key) const { return prefs->GetInt(key); }
    void SetPref(const char* key, int v) { prefs->SetInt(key, v); }
    void Frame(double dt = 1.0 / 60) { world.Step(dt); }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Steps until pred holds or the frame budget runs out; true when it held.
    template <class P>
    bool FramesUntil(P pred, int budget = 600) {
        for (int i = 0; i < budget; ++i) {
            if (pred()) return true;
            world.Step(1.0 / 60);
        }
        return pred();
    }
    bool Logged(const std::string& line) const;

private:
    int logSink_ = 0;
};

}  // namespace gamecore_test
