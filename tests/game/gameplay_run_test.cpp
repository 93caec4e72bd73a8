/*
 * Runs the game without a window on fixture content and checks the story told by its trace file.
 * The test fills in the options, lets the run finish, reads the trace back line by line and keeps
 * the few event kinds that mark progress. The resulting list is compared as a whole, so both the
 * events and their order count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/options.h"
#include "app/runner.h"

namespace {

struct TraceLine {
    std::string kind, name, key;
    int value = 0;
};

// Expects one JSON object per line. Absent text keys become empty strings, and a value that is
// missing or not an integer leaves 0. A malformed line throws and fails the test.
std::vector<TraceLine> ReadTrace(const std::string& path) {
    std::vector<TraceLine> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        TraceLine t;
        t.kind = j.value("kind", "");
        t.name = j.value("name", "");
        t.key = j.value("key", "");
        if (j.contains("value") && j["value"].is_number_integer()) t.value = j["value"].get<int>();
        out.push_back(t);
    }
    return out;
}

}  // namespace

// The whole game executable on the core's fixture level, played by an input script: the opening walks
// the player into the feeding zone, the script presses the action button, then the panel's next button.
TEST(GameplayRun, ScriptCompletesTheLevelUnlocksTheNextAndReloadsGameplayOneLevelOn) {
    const auto dir = std::filesystem::temp_directory_path() / ("wk_gameplay_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    app::Options o;
    o.headless = true;
    o.contentDir = WK_TEST_DIR "/game_core/fixtures/content";
    o.scene = "Gameplay";
    o.script = WK_TEST_DIR "/game_core/fixtures/gameplay_next_level.script";
    o.trace = (dir / "trace.jsonl").string();
    o.dataDir = (dir / "data").string();
    o.prefs = {{"TotalLevels", 2}};
    o.seconds = 7;
    // The trace is to be written straight into this folder, so it is created before the run.
    std::filesystem::create_directories(dir);
    ASSERT_EQ(app::Run(o), 0);

    std::vector<std::string> story;
    for (auto& t : ReadTrace(o.trace)) {
        if (t.kind == "screen_view") story.push_back("view " + t.name);
        // Other preferences are left out, so that unrelated saves do not disturb the comparison.
        if (t.kind == "pref" && (t.key == "UnlockLevel" || t.key == "Activity"))
            story.push_back("pref " + t.key + "=" + std::to_string(t.value));
        if (t.kind == "scene_loaded") story.push_back("load " + t.name);
    }
    // UnlockLevel is stored before the completed view, and Activity=1 before the reload; the
    // second start view then names another activity.
    EXPECT_EQ(story, (std::vector<std::string>{"load Gameplay", "view Feed Elephants Activity Start",
                                               "pref UnlockLevel=1", "view Feed Elephants Activity Completed",
                                               "pref Activity=1", "load Gameplay",
                                               "view Wash Rhinos Activity Start"}));
    // Not reached when the run itself fails, so its trace stays on disk for a look.
    std::filesystem::remove_all(dir);
}
