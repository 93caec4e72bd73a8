// Signal reactions and the audio track, from a tiny authored cutscene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/data/scene_manager.h"
#include "engine/register.h"
#include "engine/timeline/director.h"
#include "engine/timeline/timeline_signals.h"

using namespace engine;

namespace {

// The global instance runs this before main, so the types exist when a test loads a scene. It does
// nothing if another test file in the same program has already filled the default registry.
struct Registered {
    Registered() {
        if (!reflect::Registry::Default().Find("Director")) RegisterEngineTypes(reflect::Registry::Default());
    }
} registered;

// Writes mono 16-bit PCM with a constant sample value. A frame is two bytes, so 2 s at 8000 Hz
// gives 16000 frames and 32000 data bytes. Numbers go out in the host's byte order, and WAV needs
// little-endian, so the host must be little-endian too.
void WriteWav(const std::filesystem::path& p, float seconds, int rate = 8000) {
    const uint32_t frames = uint32_t(seconds * float(rate)), data = frames * 2;
    std::ofstream f(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    // RIFF counts the bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples.
    u32(36 + data);
    f << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(uint32_t(rate)), u32(uint32_t(rate) * 2), u16(2), u16(16);
    f << "data";
    u32(data);
    for (uint32_t i = 0; i < frames; ++i) u16(8000);
}

// A content folder of its own; WK_CONTENT points at it while the test runs (WAV files resolve there).
class Content {
public:
    Content() {
        // The process id keeps test programs that run side by side apart. Within one process the
        // path repeats, so a second Content alive at the same time would wipe the first one's
        // files.
        dir_ = std::filesystem::path(::testing::TempDir()) / ("wk_tracks_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        for (auto* d : {"scenes", "timelines", "audio"}) std::filesystem::create_directories(dir_ / d);
        const char* old = std::getenv("WK_CONTENT");
        // Tells unset from set but empty, so the destructor can restore either. The text is copied
        // because setenv may invalidate the pointer from getenv.
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv("WK_CONTENT", dir_.c_str(), 1);
        Write("build.json", R"({"scenes": ["Cut"]})");
        Write("layers.json", R"({"Default": 0})");
        Write("audio/beep.json", R"({"type": "AudioClip", "file": "audio/beep.wav"})");
        WriteWav(dir_ / "audio/beep.wav", 2);
    }
    ~Content() {
        if (had_) setenv("WK_CONTENT", old_.c_str(), 1);
        else unsetenv("WK_CONTENT");
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Write(const std::string& rel, const std::string& text) const { std::ofstream(dir_ / rel) << text; }
    std::string root() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
    std::string old_;
    bool had_ = false;
};

// Open has two separate entries, one for the door and one for the speaker's volume, and firing it
// must run both. The speaker does not play on awake, so sound has to come from the timeline.
const char* kScene = R"({"objects": [
  {"id": "cut", "name": "Cut", "components": [
    {"type": "Director", "playableAsset": "@timelines/cut", "bindings": [
      {"stream": "Events", "object": "#events"}, {"stream": "Music", "object": "#speaker:AudioSource"}]}]},
  {"id": "events", "name": "Events", "components": [
    {"type": "TimelineSignals", "reactions": [
      {"signal": "Open", "reaction": [{"target": "#door", "op": "SetActive", "arg": false}]},
      {"signal": "Dim", "reaction": [{"target": "#lamp", "op": "SetActive", "arg": false}]},
      {"signal": "Open", "reaction": [{"target": "#speaker:AudioSource", "op": "SetVolume", "arg": 0.25}]}]}]},
  {"id": "door", "name": "Door"},
  {"id": "lamp", "name": "Lamp"},
  {"id": "speaker", "name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false}]}
]})";

// Member order matters: content comes first, so the folder and WK_CONTENT are ready before the
// world exists and are removed after it is gone.
struct Cutscene {
    Content content;
    World world;
    Director* director = nullptr;
    AudioSource* speaker = nullptr;
    explicit Cutscene(const std::string& timeline) {
        // The scene refers to the timeline as an asset, so both files must be on disk before the
        // load.
        content.Write("scenes/Cut.json", kScene);
        content.Write("timelines/cut.json", timeline);
        auto& scenes = data::InstallData(world, content.root());
        EXPECT_NE(scenes.Load("Cut"), nullptr);
        for (auto& e : scenes.lastErrors()) ADD_FAILURE() << e.ToString();
        director = world.Find("Cut")->GetComponent<Director>();
        speaker = world.Find("Speaker")->GetComponent<AudioSource>();
    }
    // Steps at 60 Hz; 0.4 s is 24 steps. Rounding keeps a product just below a whole number from
    // losing a step.
    void Run(double seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) world.Step(1.0 / 60);
    }
};

}  // namespace

// With no duration given, the timeline ends by itself soon after its last signal at 1.5 s; the
// runs add up to 1.8 s. Nobody has no reaction and must pass without effect.
TEST(TimelineSignals, AuthoredReactionsRunWhenTheDirectorFiresTheirSignal) {
    Cutscene c(R"({"type": "TimelineAsset", "tracks": [{"kind": "Signal", "name": "Events", "signals": [
        {"time": 0.5, "name": "Open"}, {"time": 1.0, "name": "Nobody"}, {"time": 1.5, "name": "Dim"}]}]})");
    GameObject* door = c.world.Find("Door");
    GameObject* lamp = c.world.Find("Lamp");
    c.director->Play();
    c.Run(0.4);
    EXPECT_TRUE(door->activeSelf()) << c.director->time();
    c.Run(0.2);
    EXPECT_FALSE(door->activeSelf()) << c.director->time() << " " << int(c.director->state());  // both reactions to "Open" ran
    EXPECT_FLOAT_EQ(c.speaker->volume, 0.25f);
    EXPECT_TRUE(lamp->activeSelf());
    c.Run(1.2);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_EQ(c.director->state(), PlayState::Stopped);
}

TEST(TimelineSignals, ReactionsAddedInCodeRunOncePerSignal) {
    World w;
    auto* go = w.CreateGameObject("Events");
    auto* sig = go->AddComponent<TimelineSignals>();
    int opened = 0, other = 0;
    sig->ReactionTo("Open").AddListener([&] { ++opened; });
    sig->ReactionTo("Close").AddListener([&] { ++other; });
    sig->OnSignal("Open", {});
    sig->OnSignal("Unknown", {});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(other, 0);
}

TEST(TimelineAudio, AnAudioTrackPlaysItsClipThroughTheBoundSourceAndStopsIt) {
    Cutscene c(R"({"type": "TimelineAsset", "duration": 4, "tracks": [{"kind": "Audio", "name": "Music",
        "clips": [{"start": 0.5, "duration": 1, "clip": "@audio/beep", "volume": 0.5}]}]})");
    c.director->Play();
    c.Run(0.3);
    EXPECT_FALSE(c.speaker->isPlaying());
    // Now 0.8 s in total, inside the clip's window from 0.5 to 1.5 s.
    c.Run(0.5);
    EXPECT_TRUE(c.speaker->isPlayingFromTimeline());
    EXPECT_EQ(AudioSystem::Of(c.world).voiceCount(), 1);
    // the clip ends on the timeline before the sound does: the track stops it
    c.Run(0.9);
    // At 1.7 s the window has closed, though the two-second sound begun at 0.5 would last until
    // 2.5 and the timeline runs to 4.
    EXPECT_FALSE(c.speaker->isPlaying());
    EXPECT_EQ(AudioSystem::Of(c.world).voiceCount(), 0);
}

TEST(TimelineAudio, SkippingIntoAClipStartsItsSoundPartWayAndStopEndsIt) {
    Cutscene c(R"({"type": "TimelineAsset", "tracks": [{"kind": "Audio", "name": "Music",
        "clips": [{"start": 0, "duration": 3, "clip": "@audio/beep"}]}]})");
    c.director->Play();
    c.director->SetTime(1.5);
    c.Run(1.0 / 60);
    EXPECT_TRUE(c.speaker->isPlaying());
    c.Run(0.1);
    // 1.5 s into a 2 s sound, plus the frames since
    EXPECT_NEAR(c.speaker->time(), 1.6f, 0.05f);
    c.director->Stop();
    // No step comes in between: Stop has to silence the source at once.
    EXPECT_FALSE(c.speaker->isPlaying());
}

TEST(TimelineAudio, AClipThatCannotBeFoundIsLoggedAndPlaysNothing) {
    // The first three must stay silent: an unknown asset, a path leading out of the content
    // folder, and a WAV that does not exist. The fourth is a real file and shows that the setup
    // itself can play.
    struct Case {
        const char* clip;
        bool withAssets;
    } cases[] = {{"@audio/missing", true}, {"../outside.wav", false}, {"audio/missing.wav", false},
                 {"audio/beep.wav", false}};
    for (auto& k : cases) {
        Content content;
        World w;
        if (k.withAssets) data::InstallData(w, content.root());
        auto* src = w.CreateGameObject("Speaker")->AddComponent<AudioSource>();
        src->PlayFromTimeline(k.clip, 1, 0);
        const bool expected = std::string(k.clip) == "audio/beep.wav";  // a WAV under content/ needs no Assets
        EXPECT_EQ(src->isPlaying(), expected) << k.clip;
        // Runs for the silent cases too, so stopping must be harmless when nothing started.
        src->StopFromTimeline();
        EXPECT_FALSE(src->isPlaying()) << k.clip;
    }
}
