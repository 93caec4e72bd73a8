/*
 * Plays whole levels through the application's own runner, without a window, and judges them by
 * the trace they leave. PlayLevel prepares a clean data folder, runs a script at the chosen level
 * and returns the exit code with the full trace text. The tests then look for pieces of trace
 * lines, compare their positions to check order, and read their game times to check delays.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "engine/core/log.h"

namespace {

struct LevelRun {
    int code = -1;
    std::string trace;
};

// One headless run of "Gameplay" at a level, driven by a script of tests/scripts.
LevelRun PlayLevel(const std::string& script, int level) {
    const std::string dir = testing::TempDir() + "wk_slice_" + script;
    // Preferences and traces from an earlier run would change the outcome, so the folder is
    // emptied first. Its name comes from the script, so two runs of one script share it.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app::Options o;
    o.headless = true;
    o.scene = "Gameplay";
    o.script = std::string(WK_TEST_DIR) + "/scripts/" + script + ".txt";
    o.contentDir = std::string(WK_SOURCE_DIR) + "/content";
    o.dataDir = dir;
    o.trace = dir + "/trace.jsonl";
    o.prefs.push_back({"Activity", level});
    engine::Log::SetStderr(false);
    LevelRun r;
    r.code = app::Run(o);
    engine::Log::SetStderr(true);
    // The trace is read only after Run has returned. If no file was written, the trace is empty
    // and the searches find nothing.
    std::ifstream in(o.trace);
    std::ostringstream s;
    s << in.rdbuf();
    r.trace = s.str();
    return r;
}

bool Has(const LevelRun& r, const std::string& piece) { return r.trace.find(piece) != std::string::npos; }
// Returns npos when the piece is absent, which is larger than any real position.
size_t At(const LevelRun& r, const std::string& piece) { return r.trace.find(piece); }
// Game time of the first trace line holding piece, or -1.
double TimeOf(const LevelRun& r, const std::string& piece) {
    const size_t at = At(r, piece);
    if (at == std::string::npos) return -1;
    // Goes back to the newline before the match, then forward to the time field of that same line.
    // The first line has no newline before it, so the search starts at 0. The 4 skips the
    // characters of "t": including its quotes, and stod stops at the first character that is not
    // part of the number.
    const size_t line = r.trace.rfind('\n', at);
    const size_t t = r.trace.find("\"t\":", line == std::string::npos ? 0 : line);
    return std::stod(r.trace.substr(t + 4));
}

}  // namespace

TEST(Levels, FirstShiftWalksTheGuideLineToTheElephantHouseAndCompletes) {
    const LevelRun r = PlayLevel("first_shift", 0);
    EXPECT_EQ(r.code, 0) << r.trace;
    EXPECT_TRUE(Has(r, R"("kind":"scene_loaded","name":"Zoo","mode":"additive")"));
    EXPECT_TRUE(Has(r, R"("kind":"dump","object":"PathLine","active":true)"));
    EXPECT_LT(At(r, R"("name":"FirstShift Activity Start")"), At(r, R"("text":"At the elephant house")"));
    EXPECT_LT(At(r, R"("text":"Door opened")"), At(r, R"("key":"UnlockLevel","value":1)"));
    EXPECT_TRUE(Has(r, R"("name":"FirstShift Activity Completed")"));
    EXPECT_TRUE(Has(r, R"(MissionRewardTxt","active":true)"));
}

TEST(Levels, PenguinRoundupCountsThreePenguinsAndCompletesFourSecondsLater) {
    const LevelRun r = PlayLevel("penguin_roundup", 3);
    EXPECT_EQ(r.code, 0) << r.trace;
    EXPECT_TRUE(Has(r, R"("text":"Animals : 0/3")"));
    EXPECT_TRUE(Has(r, R"("text":"01:30")"));
    EXPECT_TRUE(Has(r, R"("text":"Animals : 3/3")"));
    const double third = TimeOf(r, R"("text":"Penguin 3 returned")");
    ASSERT_GT(third, 0);
    // Measured from the third penguin's return, so the time the script needs to collect them does
    // not matter.
    EXPECT_NEAR(TimeOf(r, R"("name":"PenguinRoundup Activity Completed")") - third, 4, 0.05);
    EXPECT_FALSE(Has(r, "Activity Failed"));
}

TEST(Levels, PenguinRoundupFailsWhenTheCountdownRunsOut) {
    const LevelRun r = PlayLevel("penguin_timeout", 3);
    EXPECT_EQ(r.code, 0) << r.trace;
    EXPECT_TRUE(Has(r, R"("text":"Time has run out!")"));
    // The countdown is 90 s, first shown as 01:30. The tolerance allows for the start of the level
    // and whole frames.
    EXPECT_NEAR(TimeOf(r, R"("name":"PenguinRoundup Activity Failed")"), 90, 0.2);
    EXPECT_TRUE(Has(r, R"(MissionFailedPanel","active":true)"));
    EXPECT_FALSE(Has(r, "Activity Completed"));
}
