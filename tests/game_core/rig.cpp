/*
 * Builds and tears down the world the gameplay tests run in. Types are registered first, then
 * preferences and analytics are installed over a fresh temporary folder, and scene data last.
 * Listeners copy preference writes, screen views and log lines into vectors that tests read.
 */
#include "rig.h"

#include <algorithm>
#include <atomic>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/register.h"
#include "game/register.h"

namespace gamecore_test {

using namespace engine;

// The static initialiser runs once per process, so creating more rigs does not register the types
// again.
void RegisterAllTypes() {
    static bool done = [] {
        auto& r = reflect::Registry::Default();
        RegisterEngineTypes(r);
        game::RegisterGameTypes(r);
        return true;
    }();
    (void)done;
}

std::string FixtureContent() {
    return WK_TEST_DIR "/game_core/fixtures/content";
}

TempFolder::TempFolder() {
    static std::atomic<int> n{0};
    // The process id separates parallel test runs, the counter separates rigs within one run.
    path = std::filesystem::temp_directory_path() /
           ("wk_gamecore_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    std::filesystem::remove_all(path);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(path, ec);
}

GameRig::GameRig() {
    RegisterAllTypes();
    prefs = &world.Emplace<platform::Preferences>(folder.path.string());
    prefs->AddListener([this](const platform::PreferenceChange& c) {
        if (c.kind == platform::PreferenceChange::Set)
            prefWrites.push_back(c.key + "=" + std::to_string(c.value));
    });
    auto& analytics =
        world.Emplace<platform::AnalyticsClient>(platform::AnalyticsSettings{}, folder.path.string());
    analytics.AddListener([this](const platform::ScreenViewEvent& e) { screenViews.push_back(e.screen); });
    scenes = &data::InstallData(world, FixtureContent());
    logSink_ = Log::AddSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
}

// The sink captures this, so it must go before the log vector does.
GameRig::~GameRig() {
    Log::RemoveSink(logSink_);
}

bool GameRig::Logged(const std::string& line) const {
    return std::find(logs.begin(), logs.end(), line) != logs.end();
}

}  // namespace gamecore_test
