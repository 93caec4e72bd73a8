/*
 * Round-trips the game record through a real file, then checks loads that yield no record and a
 * save that is refused. Each test works in a temporary directory of its own. SaveRecordFile
 * reports success as an empty string, while LoadRecordFile signals failure by a null root, with
 * missing and error telling why.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/serialize/game_data_schema.h"
#include "engine/serialize/save_file.h"

using namespace engine::serialize;

namespace {
struct TempDir {
    std::string path;
    TempDir() {
        std::string t = (std::filesystem::temp_directory_path() / "wk_save_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer of t,
        // and it creates the directory itself.
        path = mkdtemp(t.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};
}  // namespace

TEST(SaveFile, WritesAndReadsTheGameRecord) {
    TempDir dir;
    const std::string path = dir.path + "/" + kSaveFileName;
    auto data = MakeDefaultGameData();
    data->GetRecord("m_PlayerData")->Set("PlayerCoins", 15);
    ASSERT_EQ(SaveRecordFile(path, GameDataSchema(), data), "");
    LoadResult r = LoadRecordFile(path, GameDataSchema());
    ASSERT_NE(r.root, nullptr) << r.error;
    EXPECT_EQ(r.root->GetRecord("m_PlayerData")->GetInt("PlayerCoins"), 15);
    EXPECT_TRUE(Equal(*r.root, *data));
}

TEST(SaveFile, MissingDamagedAndForeignFilesGiveNoRecordAndSayWhy) {
    TempDir dir;
    const std::string path = dir.path + "/" + kSaveFileName;
    LoadResult missing = LoadRecordFile(path, GameDataSchema());
    EXPECT_TRUE(missing.missing);
    EXPECT_EQ(missing.root, nullptr);

    std::ofstream(path, std::ios::binary) << "garbage";
    LoadResult damaged = LoadRecordFile(path, GameDataSchema());
    EXPECT_FALSE(damaged.missing);
    EXPECT_EQ(damaged.root, nullptr);
    EXPECT_NE(damaged.error.find(path), std::string::npos);

    // A valid stream of another root class reads as nothing.
    Schema other = GameDataSchema();
    // The save succeeds because record and schema agree on the root class; the load then fails on
    // the class mismatch, not on damage.
    other.rootClass = "PlayerData";
    auto player = MakeRecord("PlayerData");
    player->Set("PlayerCoins", 1);
    ASSERT_EQ(SaveRecordFile(path, other, player), "");
    EXPECT_EQ(LoadRecordFile(path, GameDataSchema()).root, nullptr);
}

TEST(SaveFile, ARefusedRecordLeavesTheOldFileInPlace) {
    TempDir dir;
    const std::string path = dir.path + "/" + kSaveFileName;
    ASSERT_EQ(SaveRecordFile(path, GameDataSchema(), MakeDefaultGameData()), "");
    auto bad = MakeDefaultGameData();
    // Text is refused for this field, and the final load shows that the refusal did not cost the
    // earlier file.
    bad->Set("CurrentLevel", std::string("three"));
    EXPECT_NE(SaveRecordFile(path, GameDataSchema(), bad), "");
    EXPECT_NE(LoadRecordFile(path, GameDataSchema()).root, nullptr);
}
