/*
 * Runs the whole app headless through app::Run and judges it by its exit code and the trace file
 * it writes. DemoRun supplies the common options, and each test changes only the part it wants to
 * go wrong.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "engine/core/log.h"

namespace {

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

app::Options DemoRun(const std::string& dir, const std::string& traceName) {
    app::Options o;
    o.headless = true;
    o.scene = "UIDemo";
    o.script = std::string(WK_TEST_DIR) + "/scripts/ui_demo.txt";
    o.contentDir = std::string(WK_SOURCE_DIR) + "/content";
    o.dataDir = dir;
    o.trace = dir + "/" + traceName;
    // The seed is fixed so that two runs can be compared.
    o.seed = 7;
    return o;
}

}  // namespace

TEST(Runner, TheUIDemoScriptClicksThroughAndTwoRunsWriteTheSameTrace) {
    const std::string dir = testing::TempDir() + "wk_runner";
    // The directory also serves as the app's data directory, so files left by an earlier test run
    // are removed first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Log::SetStderr(false);
    const int a = app::Run(DemoRun(dir, "a.jsonl"));
    const int b = app::Run(DemoRun(dir, "b.jsonl"));
    engine::Log::SetStderr(true);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    const std::string first = Slurp(dir + "/a.jsonl");
    EXPECT_NE(first.find(R"("kind":"mark","text":"Animal 2 picked")"), std::string::npos) << first;
    EXPECT_NE(first.find(R"("kind":"scene_loaded","name":"UIDemo","mode":"single")"), std::string::npos);
    EXPECT_NE(first.find(R"("kind":"quit")"), std::string::npos);
    // The searches above already showed that the first trace has content, so two empty files could
    // not pass as equal.
    EXPECT_EQ(first, Slurp(dir + "/b.jsonl"));
}

TEST(Runner, ExitCodesTellWhatWentWrong) {
    const std::string dir = testing::TempDir() + "wk_runner_codes";
    std::filesystem::create_directories(dir);
    engine::Log::SetStderr(false);
    app::Options missing = DemoRun(dir, "m.jsonl");
    missing.scene = "NoSuchScene";
    // With no script, the unknown scene is the only thing that can fail.
    missing.script.clear();
    EXPECT_EQ(app::Run(missing), 3);

    app::Options badScript = DemoRun(dir, "s.jsonl");
    // The temporary stream closes at the end of the statement, so the file is complete before Run
    // opens it.
    std::ofstream(dir + "/bad.txt") << "at 1 fly away\n";
    badScript.script = dir + "/bad.txt";
    EXPECT_EQ(app::Run(badScript), 2);

    app::Options timeout = DemoRun(dir, "t.jsonl");
    std::ofstream(dir + "/wait.txt") << "at 0 wait-for-trace mark never 0.5\n";
    timeout.script = dir + "/wait.txt";
    EXPECT_EQ(app::Run(timeout), 5);
    engine::Log::SetStderr(true);
}
