// Platform costs: the preference write-behind (one atomic file replace with fsync) and the save format.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/preferences.h"
#include "engine/serialize/game_data_schema.h"
#include "engine/serialize/nrbf_reader.h"
#include "engine/serialize/nrbf_writer.h"

namespace {

// mkdtemp fills in the trailing XXXXXX in place, so the path sits in a writable string. The
// returned pointer aims into t and is turned into a new string before t goes away. Whoever calls
// this has to delete the folder.
std::string TempFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "wk_bench_XXXXXX").string();
    return mkdtemp(t.data());
}

// The end-of-frame flush after 100 keys changed: encode, write, fsync, rename, fsync the folder.
void BM_PreferencesFlush100Keys(benchmark::State& state) {
    const std::string dir = TempFolder();
    {
        // The inner scope destroys prefs before remove_all runs, so its destructor still finds the
        // folder in place.
        engine::platform::Preferences prefs(dir);
        std::vector<std::string> keys;
        for (int i = 0; i < 100; ++i) keys.push_back("key" + std::to_string(i));
        int round = 0;
        for (auto _ : state) {
            // A fresh round number gives all 100 keys a new value in every iteration. With a
            // constant, the second pass would set what is already stored and measure the unchanged
            // case instead.
            ++round;
            for (auto& k : keys) prefs.SetInt(k, round);
            prefs.Flush();
        }
        state.counters["file_writes"] = prefs.fileWrites();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferencesFlush100Keys)->Unit(benchmark::kMicrosecond);

// A frame in which nothing changed: the write-behind must cost nothing.
void BM_PreferencesUnchangedFrame(benchmark::State& state) {
    const std::string dir = TempFolder();
    {
        engine::platform::Preferences prefs(dir);
        for (int i = 0; i < 100; ++i) prefs.SetInt("key" + std::to_string(i), i);
        // This flush stores the starting values outside the timing, so the loop below sets values
        // equal to the ones already held.
        prefs.Flush();
        for (auto _ : state) {
            for (int i = 0; i < 100; ++i) prefs.SetInt("key" + std::to_string(i), i);
            benchmark::DoNotOptimize(prefs.Flush());
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferencesUnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_NrbfWriteGameData(benchmark::State& state) {
    auto data = engine::serialize::MakeDefaultGameData();
    for (auto _ : state) benchmark::DoNotOptimize(engine::serialize::WriteNrbf(engine::serialize::GameDataSchema(), data));
}
BENCHMARK(BM_NrbfWriteGameData)->Unit(benchmark::kMicrosecond);

void BM_NrbfReadGameData(benchmark::State& state) {
    // The bytes are encoded once before the loop, so the timing covers decoding and the schema
    // call but no writing.
    auto bytes = engine::serialize::WriteNrbf(engine::serialize::GameDataSchema(), engine::serialize::MakeDefaultGameData()).bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::serialize::ReadNrbf(engine::serialize::GameDataSchema(), bytes.data(), bytes.size()));
    // The total is iterations times the size of one save, from which the library derives bytes per
    // second.
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NrbfReadGameData)->Unit(benchmark::kMicrosecond);

}  // namespace
