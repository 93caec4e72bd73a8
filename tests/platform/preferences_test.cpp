/*
 * Checks that integer preferences are visible at once, reach the disk in batches and survive
 * restarts, damage and sudden death. Writes change memory and mark the store dirty; a flush, the
 * end of a frame in an attached world, or destruction brings them to the file. Tests open a second
 * store on the same folder to see what was really saved. A file that cannot be loaded is moved
 * aside and the store starts empty, which setAsidePath reports.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "temp_folder.h"

using engine::World;
using engine::platform::PreferenceChange;
using engine::platform::Preferences;

namespace {

// The temporary stream closes at the end of the statement, so the text is on file before the
// caller goes on. Binary mode keeps the bytes unchanged.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

}  // namespace

TEST(Preferences, ReadsDefaultToZeroAndWritesAreSeenAtOnce) {
    TempFolder dir;
    Preferences p(dir.path);
    EXPECT_EQ(p.GetInt("Cash"), 0);
    EXPECT_FALSE(p.HasKey("Cash"));
    p.SetInt("Cash", 70);
    EXPECT_EQ(p.GetInt("Cash"), 70);
    // The lowest 32-bit int is written as a subtraction because 2147483648 alone does not fit an
    // int.
    p.SetInt("Cash", -2147483647 - 1);
    EXPECT_EQ(p.GetInt("Cash"), -2147483647 - 1);
    p.DeleteKey("Cash");
    EXPECT_EQ(p.GetInt("Cash"), 0);
}

TEST(Preferences, SurviveARestart) {
    TempFolder dir;
    {
        // The nested folder does not exist yet, so the store has to create it. Nothing calls Flush
        // here: leaving the scope must save the changes.
        Preferences p(dir.path + "/nested/data");
        p.SetInt("Cash", 70);
        p.SetInt("UnlockLevel", 3);
        p.SetInt("key with \"quotes\"\nand a newline", 2147483647);
    }
    Preferences again(dir.path + "/nested/data");
    EXPECT_EQ(again.GetInt("Cash"), 70);
    EXPECT_EQ(again.GetInt("UnlockLevel"), 3);
    EXPECT_EQ(again.GetInt("key with \"quotes\"\nand a newline"), 2147483647);
    EXPECT_TRUE(again.setAsidePath().empty());
}

TEST(Preferences, DeleteAllClearsEveryKeyOnDiskToo) {
    TempFolder dir;
    {
        Preferences p(dir.path);
        p.SetInt("Cash", 5);
        p.SetInt("Devod", 1);
        // Puts the keys on disk first, so that DeleteAll has something to clear there.
        p.Flush();
        p.DeleteAll();
    }
    Preferences again(dir.path);
    EXPECT_TRUE(again.values().empty());
}

TEST(Preferences, ManyWritesInOneFrameCostOneFileWrite) {
    TempFolder dir;
    World world;
    auto& p = world.Emplace<Preferences>(dir.path);
    // Attaching ties the store to the world's frames, so Step performs the write.
    p.Attach(world);
    for (int i = 0; i < 10000; ++i) p.SetInt("k" + std::to_string(i % 100), i);
    EXPECT_EQ(p.fileWrites(), 0) << "nothing reaches the disk before the end of the frame";
    world.Step(1.0 / 60);
    EXPECT_EQ(p.fileWrites(), 1);
    EXPECT_FALSE(p.dirty());
    world.Step(1.0 / 60);
    EXPECT_EQ(p.fileWrites(), 1) << "a frame without changes writes nothing";
    Preferences reader(dir.path + "/");
    // The last pass, i = 9999, writes k99, as 9999 % 100 is 99.
    EXPECT_EQ(reader.GetInt("k99"), 9999);
}

TEST(Preferences, UnchangedWritesDoNotTouchTheDisk) {
    TempFolder dir;
    World world;
    auto& p = world.Emplace<Preferences>(dir.path);
    p.Attach(world);
    p.SetInt("Cash", 10);
    p.SetInt("Character", 0);
    world.Step(1.0 / 60);
    ASSERT_EQ(p.fileWrites(), 1);
    // A rewrite shows in the inode if the file is replaced, and in the modification time if it is
    // changed in place.
    struct stat before {};
    ASSERT_EQ(stat(p.path().c_str(), &before), 0);

    p.SetInt("Cash", 10);
    p.SetInt("Character", 0);
    // Deleting a key that does not exist must not make the store dirty either.
    p.DeleteKey("never written");
    world.Step(1.0 / 60);
    p.Flush();

    struct stat after {};
    ASSERT_EQ(stat(p.path().c_str(), &after), 0);
    EXPECT_EQ(p.fileWrites(), 1);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was replaced";
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST(Preferences, DamagedFilesAreSetAsideAndTheStoreStartsEmpty) {
    // Each text fails at another stage, from parsing to format, version and values. 4294967296 is
    // 2^32: it does not fit an int, and would turn into 0 if cut to 32 bits.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02\xff not json"},
        {"truncated", R"({"format":"wildkeep-preferences","version":1,"ints":{"Cash":)"},
        {"foreign json", R"({"Cash": 70})"},
        {"value too large", R"({"format":"wildkeep-preferences","version":1,"ints":{"Cash":4294967296}})"},
        {"value not a number", R"({"format":"wildkeep-preferences","version":1,"ints":{"Cash":"70"}})"},
        {"newer version", R"({"format":"wildkeep-preferences","version":9,"ints":{}})"},
    };
    for (auto& [name, text] : cases) {
        TempFolder dir;
        WriteText(dir / Preferences::kFileName, text);
        Preferences p(dir.path);
        EXPECT_TRUE(p.values().empty()) << name;
        ASSERT_FALSE(p.setAsidePath().empty()) << name;
        EXPECT_EQ(ReadText(p.setAsidePath()), text) << name << ": the damaged file is kept for inspection";
        p.SetInt("Cash", 1);
        // Setting the bad file aside must leave the store usable, so a new file can be written
        // under the usual name.
        EXPECT_TRUE(p.Flush()) << name;
        EXPECT_EQ(Preferences(dir.path).GetInt("Cash"), 1) << name;
    }
}

TEST(Preferences, AnUnreadableFileIsSetAsideToo) {
    // Permission bits do not stop root, so the file would load and the test would fail for no
    // reason.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempFolder dir;
    WriteText(dir / Preferences::kFileName, R"({"format":"wildkeep-preferences","version":1,"ints":{}})");
    chmod((dir / Preferences::kFileName).c_str(), 0);
    Preferences p(dir.path);
    EXPECT_FALSE(p.setAsidePath().empty());
}

TEST(Preferences, AFailedWriteKeepsTheChangesForTheNextTry) {
    TempFolder dir;
    const std::string blocked = dir / "blocked";
    // A plain file at the folder's path makes creating the folder fail, even for root.
    WriteText(blocked, "a file where the folder should be");
    Preferences p(blocked);
    p.SetInt("Cash", 3);
    EXPECT_FALSE(p.Flush());
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(p.GetInt("Cash"), 3);
    std::filesystem::remove(blocked);
    // With the obstacle gone, the same store can save the value it kept, without a new SetInt.
    EXPECT_TRUE(p.Flush());
    EXPECT_EQ(Preferences(blocked).GetInt("Cash"), 3);
}

TEST(Preferences, ListenersSeeEveryWriteAndDeleteAll) {
    TempFolder dir;
    Preferences p(dir.path);
    std::vector<PreferenceChange> seen;
    p.AddListener([&](const PreferenceChange& c) { seen.push_back(c); });
    p.SetInt("Hi_Ads", 1);
    // Writing the same value again is still reported, but with changed false, so three calls give
    // three events.
    p.SetInt("Hi_Ads", 1);
    p.DeleteAll();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].key, "Hi_Ads");
    EXPECT_EQ(seen[0].value, 1);
    EXPECT_TRUE(seen[0].changed);
    EXPECT_FALSE(seen[1].changed);
    EXPECT_EQ(seen[2].kind, PreferenceChange::DeleteAll);
}

// A child writes frame after frame, every key holding the frame number, and is killed at a random moment.
// The file it leaves must load, and hold one whole frame: never a mix, never garbage.
TEST(Preferences, AKillMidStormLeavesAWholeFile) {
    for (int run = 0; run < 50; ++run) {
        TempFolder dir;
        // The pipe tells the parent when the first frame is on disk; a kill before that could
        // leave no file to load.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves its loop, so it cannot return into the test runner and run the
        // remaining tests a second time.
        if (child == 0) {
            close(ready[0]);
            engine::Log::SetEnabled(false);
            Preferences p(dir.path);
            for (int frame = 1;; ++frame) {
                for (int k = 0; k < 50; ++k) p.SetInt("key" + std::to_string(k), frame);
                // One flush covers all 50 keys, so a file that mixes frame numbers would reveal a
                // partial write.
                p.Flush();
                if (frame == 1) (void)!write(ready[1], "x", 1);
            }
        }
        // The parent must drop its own write end; otherwise read would block forever if the child
        // died before signalling.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        // The delay is computed from the run, which spreads the kills between 500 and 20499
        // microseconds: run 1 waits 1497, and run 21 wraps round to 1437.
        usleep(useconds_t(500 + (run * 997) % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Confirms that the signal ended the child, and that it had not exited by itself earlier.
        ASSERT_TRUE(WIFSIGNALED(status));

        Preferences p(dir.path);
        ASSERT_TRUE(p.setAsidePath().empty()) << "run " << run << ": the file did not load";
        // Any key would do as the reference, since the others are compared with it.
        const int frame = p.GetInt("key0");
        EXPECT_GE(frame, 1) << "run " << run;
        for (int k = 0; k < 50; ++k) ASSERT_EQ(p.GetInt("key" + std::to_string(k)), frame) << "run " << run;
        for (auto& e : std::filesystem::directory_iterator(dir.path))
            EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << "stale temporaries are removed";
    }
}
