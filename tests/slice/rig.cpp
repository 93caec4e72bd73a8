/*
 * Builds and tears down the world shared by the slice tests. Types are registered before the
 * preferences, scene data and log sink are set up, and the destructor undoes the global logging
 * changes.
 */
#include "rig.h"

#include <algorithm>
#include <atomic>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/register.h"
#include "game/register.h"

namespace slice_test {

using namespace engine;

static void RegisterOnce() {
    // A static initialiser runs once per process, however many rigs are made.
    static bool done = [] {
        auto& r = reflect::Registry::Default();
        if (r.Find("GameObject")) return true;  // the runner got there first
        RegisterEngineTypes(r);
        game::RegisterGameTypes(r);
        return true;
    }();
    (void)done;
}

TempFolder::TempFolder() {
    static std::atomic<int> n{0};
    // Process id and counter keep parallel processes and several folders in one process apart.
    path = std::filesystem::temp_directory_path() /
           ("wk_slice_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    std::filesystem::remove_all(path);
}

TempFolder::~TempFolder() {
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

Rig::Rig(const std::filesystem::path& prefsFolder) {
    RegisterOnce();
    prefs = &world.Emplace<platform::Preferences>(prefsFolder.string());
    scenes = &data::InstallData(world, WK_TEST_DIR "/slice/fixtures/content");
    Log::SetStderr(false);
    // The sink captures this, so it must be removed before the rig is gone.
    sink_ = Log::AddSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
}

Rig::~Rig() {
    Log::RemoveSink(sink_);
    Log::SetStderr(true);
}

// Counts whole-line matches, not lines that merely contain the text.
int Rig::Logged(const std::string& line) const { return int(std::count(logs.begin(), logs.end(), line)); }

}  // namespace slice_test
