/*
 * Checks timeline playback by building assets from inline JSON, binding their tracks by name to
 * objects in a World, and stepping that World by hand. The first step after Play evaluates time 0,
 * so n steps of 0.1 s reach (n - 1) * 0.1. A track kind made for the tests logs what its mixer is
 * told into two globals, which have to be cleared before playing. The last test feeds the loader
 * broken JSON and compares the errors.
 */
#include <gtest/gtest.h>

#include "../anim/fixture.h"
#include "engine/timeline/builtin_tracks.h"
#include "engine/timeline/director.h"

using namespace animtest;

namespace {

struct Registered {
    Registered() {
        if (!Registry::Default().Find("Director")) RegisterEngineTypes(Registry::Default());
    }
} registered;

std::shared_ptr<TimelineAsset> Timeline(const std::string& json) {
    Ctx ctx;
    auto t = LoadTimeline(Json::parse(json), ctx);
    // The message is evaluated only when the check fails, so errors[0] is read only if there is
    // one.
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors[0];
    return t;
}

class Recorder : public Component, public SignalReceiver {
public:
    std::vector<std::string> got;
    void OnSignal(const std::string& n, const reflect::Arg&) override { got.push_back(n); }
};

// Records the weights handed to its mixer.
struct Probe : ClipBehaviourOf<Probe> {};
// Global because the track kind's factory makes the mixer and the test holds no pointer to it.
// There is one row per processed frame, with one weight per clip input.
std::vector<std::vector<float>> gWeights;
std::vector<std::string> gCalls;
struct ProbeMixer : TrackMixer {
    void OnGraphStart(Director&) override { gCalls.push_back("start"); }
    void OnGraphStop(Director&) override { gCalls.push_back("stop"); }
    void OnDestroy(Director&) override { gCalls.push_back("destroy"); }
    void ProcessFrame(Director&, Object* b, const std::vector<MixerInput>& in, const FrameInfo&) override {
        std::vector<float> w;
        for (auto& i : in) w.push_back(i.weight);
        gWeights.push_back(w);
        // A null binding is logged as a plain frame, which shows whether the target reached the
        // mixer.
        gCalls.push_back(b ? "frame bound" : "frame");
    }
};

}  // namespace

// The second and third clips overlap from 4 to 5 s, which cross-fades them with weights that sum
// to one: 0.75 and 0.25 at 4.25. An ease divides the distance to the clip's edge by its length, so
// the first clip at 1.8 s has 0.2 / 0.4 = 0.5.
TEST(TimelineClip, WeightsEaseAndCrossFadeToOne) {
    auto t = Timeline(R"({"tracks": [{"kind": "Activation", "clips": [
        {"start": 0, "duration": 2, "easeIn": 0.5, "easeOut": 0.4},
        {"start": 3, "duration": 2},
        {"start": 4, "duration": 2, "easeOut": 1}]}]})");
    const auto& c = t->tracks[0].clips;
    struct Case {
        double time;
        float a, b, c;
    } cases[] = {
        {-0.1, 0, 0, 0},   {0, 0, 0, 0},     {0.25, 0.5f, 0, 0}, {0.5, 1, 0, 0},  {1.0, 1, 0, 0},
        {1.8, 0.5f, 0, 0}, {2.5, 0, 0, 0},   {3.5, 0, 1, 0},     {4.25, 0, 0.75f, 0.25f},
        {4.5, 0, 0.5f, 0.5f}, {5.5, 0, 0, 0.5f}, {6.5, 0, 0, 0},
    };
    for (auto& k : cases) {
        EXPECT_NEAR(c[0].WeightAt(k.time), k.a, 1e-5) << k.time;
        EXPECT_NEAR(c[1].WeightAt(k.time), k.b, 1e-5) << k.time;
        EXPECT_NEAR(c[2].WeightAt(k.time), k.c, 1e-5) << k.time;
    }
    // The JSON gives no duration, so it is the end of the last clip, 4 + 2.
    EXPECT_DOUBLE_EQ(t->duration, 6);
}

TEST(Director, CustomTrackMixerGetsBindingWeightsAndGraphCalls) {
    auto& kinds = TrackKinds::Default();
    // The default registry outlives the test, so a repeated run in one process finds the kind
    // already added.
    if (!kinds.Find("TestProbe")) {
        TrackKind probe;
        probe.readClip = [](const Json&, ReadContext&) { return std::make_shared<Probe>(); };
        probe.makeMixer = [](const TrackAsset&) { return std::make_unique<ProbeMixer>(); };
        kinds.Add("TestProbe", std::move(probe));
    }
    World w;
    auto* d = w.CreateGameObject("Cut")->AddComponent<Director>();
    d->playableAsset = Timeline(R"({"tracks": [{"kind": "TestProbe", "name": "Light",
        "clips": [{"start": 0, "duration": 1, "easeIn": 0.5}]}]})");
    auto* target = w.CreateGameObject("Lamp");
    gWeights.clear();
    gCalls.clear();
    auto outs = d->outputs();
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].streamName, "Light");
    d->SetGenericBinding("Light", target);
    d->Play();
    d->Play();  // harmless while playing
    for (int i = 0; i < 3; ++i) w.Step(0.1);
    EXPECT_EQ(d->state(), PlayState::Playing);
    ASSERT_EQ(gWeights.size(), 3u);
    EXPECT_NEAR(gWeights[0][0], 0, 1e-5);  // the first frame evaluates time 0
    // The third frame is at 0.2 s, and 0.2 / 0.5 of the ease-in gives 0.4.
    EXPECT_NEAR(gWeights[2][0], 0.4f, 1e-4);
    // The cap turns a director that does not stop into a failed check instead of an endless loop.
    for (int i = 0; i < 20 && d->state() == PlayState::Playing; ++i) w.Step(0.1);
    EXPECT_EQ(d->state(), PlayState::Stopped);
    // ASSERT, because end() - 3 below needs at least three entries.
    ASSERT_GE(gCalls.size(), 4u);
    EXPECT_EQ(gCalls.front(), "start");
    // One last frame is processed before the graph stops, and the mixer is destroyed after that.
    EXPECT_EQ(std::vector<std::string>(gCalls.end() - 3, gCalls.end()),
              (std::vector<std::string>{"frame bound", "stop", "destroy"}));
}

// The timeline ends with its clip at 1.5 s. After 1 step the time is 0 and the prop must be off,
// whatever it started as; after 7 it is 0.6, inside the clip; after 17 the end has passed and the
// post state holds. LeaveAsIs keeps the clip's active state, while Revert brings back the one from
// before Play.
TEST(Director, ActivationTrackAppliesItsPostPlaybackState) {
    struct Case {
        const char* post;
        bool startActive, endActive;
    } cases[] = {{"Active", false, true}, {"Inactive", true, false}, {"Revert", false, false},
                 {"Revert", true, true},  {"LeaveAsIs", false, true}};
    for (auto& c : cases) {
        World w;
        auto* d = w.CreateGameObject("Cut")->AddComponent<Director>();
        d->playableAsset = Timeline(std::string(R"({"tracks": [{"kind": "Activation", "name": "Prop", "postPlayback": ")") +
                                    c.post + R"(", "clips": [{"start": 0.5, "duration": 1}]}]})");
        auto* prop = w.CreateGameObject("Prop");
        prop->SetActive(c.startActive);
        d->SetGenericBinding("Prop", prop);
        d->Play();
        w.Step(0.1);
        EXPECT_FALSE(prop->activeSelf()) << c.post;
        for (int i = 0; i < 6; ++i) w.Step(0.1);
        EXPECT_TRUE(prop->activeSelf()) << c.post;
        for (int i = 0; i < 10; ++i) w.Step(0.1);
        EXPECT_EQ(d->state(), PlayState::Stopped);
        EXPECT_EQ(prop->activeSelf(), c.endActive) << c.post << " from " << c.startActive;
    }
}

TEST(Director, SkippingToNearTheEndRunsTheEndButNotWhatWasSkipped) {
    World w;
    auto* go = w.CreateGameObject("Cut");
    auto* d = go->AddComponent<Director>();
    auto* rec = go->AddComponent<Recorder>();
    d->playableAsset = Timeline(R"({"tracks": [
        {"kind": "Signal", "name": "Events", "signals": [{"time": 1, "name": "Middle"}, {"time": 4.95, "name": "End"}]},
        {"kind": "Activation", "name": "Cam", "postPlayback": "Inactive", "clips": [{"start": 0, "duration": 5}]}]})");
    auto* cam = w.CreateGameObject("Cam");
    d->SetGenericBinding("Events", go);
    d->SetGenericBinding("Cam", cam);
    int stopped = 0;
    d->stopped.push_back([&](Director&) { ++stopped; });
    d->Play();
    w.Step(0.1);
    // Jumps to 5 - 0.1 = 4.9 s, past Middle at 1 and just short of End at 4.95. Signals that are
    // jumped over must not arrive, yet the normal ending still runs: one stopped call and the
    // Inactive post state.
    d->SetTime(d->duration() - 0.1);
    for (int i = 0; i < 3; ++i) w.Step(0.05);
    EXPECT_EQ(d->state(), PlayState::Stopped);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(rec->got, std::vector<std::string>{"End"});
    EXPECT_FALSE(cam->activeSelf());
}

TEST(Director, AnimationTrackFadesABoundAnimatorToItsState) {
    // A holds the arm at x = 0 and B at x = 1, so its position shows which state is applied. With
    // a fade of 0, B takes over fully once its clip starts at 0.2 s.
    Rig rig(Controller(R"({"clips": {"A": {"loop": true, "tracks": {"Arm": {"position": [[0, [0, 0, 0]]]}}},
                                      "B": {"loop": true, "tracks": {"Arm": {"position": [[0, [1, 0, 0]]]}}}},
        "layers": [{"states": [{"name": "A", "motion": "A"}, {"name": "B", "motion": "B"}]}]})"));
    auto* d = rig.world.CreateGameObject("Cut")->AddComponent<Director>();
    d->playableAsset = Timeline(R"({"tracks": [{"kind": "Animation", "name": "Player",
        "clips": [{"start": 0.2, "duration": 1, "state": "B", "fade": 0}]}]})");
    d->SetGenericBinding("Player", rig.anim);
    d->Play();
    rig.Frames(2, 0.1f);
    EXPECT_TRUE(rig.anim->GetCurrentAnimatorStateInfo(0).IsName("A"));
    rig.Frames(2, 0.1f);
    EXPECT_TRUE(rig.anim->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_NEAR(rig.arm->localPosition().x, 1, 1e-5);
}

TEST(Timeline, ReportsBrokenFilesWithTheirPath) {
    // The text is searched for in the first error only, so the intended fault must be reported
    // first. In the last case the eases add up to 2 s in a clip of 1 s.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"tracks": [{"kind": "Laser"}]})", "tracks[0]: unknown track kind \"Laser\""},
        {R"({"tracks": [{"kind": "Activation", "postPlayback": "Maybe"}]})", "tracks[0].postPlayback: expected Active"},
        {R"({"tracks": [{"kind": "Activation", "clips": [{"start": -1}]}]})", "tracks[0].clips[0].start: start cannot be negative"},
        {R"({"tracks": [{"kind": "Animation", "clips": [{"start": 0}]}]})", "needs a \"state\" or a \"clip\""},
        {R"({"tracks": [{"kind": "Activation", "clips": [{"duration": 1, "easeIn": 1, "easeOut": 1}]}]})", "longer than the clip"},
    };
    for (auto& c : cases) {
        Ctx ctx;
        LoadTimeline(Json::parse(c.json), ctx);
        // ASSERT, since the next check reads errors[0].
        ASSERT_FALSE(ctx.errors.empty()) << c.json;
        EXPECT_NE(ctx.errors[0].find(c.error), std::string::npos) << ctx.errors[0];
    }
}
