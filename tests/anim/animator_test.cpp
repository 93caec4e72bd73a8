/*
 * Checks the animator's parameters, transitions, clip events, state callbacks, root motion,
 * controller swaps and blend trees, and the errors reported for broken controller files. Most
 * tests build a rig from the same small controller, advance it with Frames, and read the result
 * from the arm's local position, where each clip holds its own constant value. Frames steps 0.05 s
 * in the timings used here. The helper components count or record what the animator calls, and
 * they have to be in the registry before a controller names them.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "fixture.h"

using namespace animtest;

namespace {

// Idle holds the arm at x = 0, Wave swings it to x = 1; Wave has an event at 0.5.
const char* kController = R"({
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Go", "type": "Trigger"},
                 {"name": "Flag", "type": "Bool"}, {"name": "pose", "type": "Int", "default": 3}],
  "clips": {
    "Idle": {"length": 1, "loop": true, "tracks": {"Arm": {"position": [[0, [0, 0, 0]]]}}},
    "Wave": {"length": 1, "loop": true, "rootVelocity": [0, 0, 2],
             "tracks": {"Arm": {"position": [[0, [1, 0, 0]]]}},
             "events": [{"time": 0.5, "function": "Step"}]},
    "Once": {"length": 0.5, "tracks": {"Arm": {"position": [[0, [0, 2, 0]]]}}}
  },
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "motion": "Idle", "transitions": [{"to": "Wave", "conditions": [["Go"]], "duration": 0}]},
    {"name": "Wave", "motion": "Wave", "behaviours": [{"type": "TestJournal", "label": "wave"}]},
    {"name": "Once", "motion": "Once", "behaviours": [{"type": "TestJournal", "label": "once"}],
     "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.2, "fixed": true}]}
  ]}]
})";

// Points at the vector of the test that is recording; while it is null, TestJournal drops its
// notes.
std::vector<std::string>* gJournal = nullptr;

// Writes each callback with the state's label, so that a test can compare the order of calls as
// plain strings.
class TestJournal : public StateBehaviour<TestJournal> {
public:
    std::string label;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { Note("enter "); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { Note("update "); }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { Note("exit "); }
    void Note(const char* what) {
        if (gJournal) gJournal->push_back(what + label);
    }
};

// Receives the Step event of the Wave clip and counts how often it fired.
class Stepper : public Component {
public:
    int steps = 0;
    void Step() { ++steps; }
};

// Having OnAnimatorMove makes this component the receiver of root motion; it only adds the motion
// up and leaves the object where it is.
class Mover : public Component {
public:
    Vec3 total{0};
    void OnAnimatorMove() override { total += GetComponent<Animator>()->deltaPosition(); }
};

// The global instance runs its constructor before main, hence before any test. Each Find guard
// allows for the default registry having been filled already by other code in the same program.
struct Registered {
    Registered() {
        auto& r = Registry::Default();
        if (!r.Find("Animator")) RegisterEngineTypes(r);
        if (!r.Find("TestJournal")) behaviour<TestJournal>(r, "TestJournal").field("label", &TestJournal::label);
        if (!r.Find("Stepper")) r.type<Stepper>("Stepper").op("Step", &Stepper::Step);
    }
} registered;

}  // namespace

// Sixty steps of 1/60 s make one second, ten times the damping time of 0.1 s, which is long enough
// to come within 0.001 of the target.
TEST(Animator, DampedFloatConvergesWithoutOvershoot) {
    Rig rig(Controller(kController));
    float last = 0;
    bool monotonic = true;
    for (int i = 0; i < 60; ++i) {
        rig.anim->SetFloat("Speed", 1, 0.1f, 1.0f / 60);
        const float v = rig.anim->GetFloat("Speed");
        // Once a step falls back or passes 1, the flag stays false for the rest of the loop.
        monotonic = monotonic && v >= last && v <= 1;
        last = v;
    }
    EXPECT_TRUE(monotonic);
    EXPECT_NEAR(last, 1, 1e-3);
    // after a tenth of a second it is most of the way, not all of it
    rig.anim->SetFloat("Speed", 0);
    // Six steps of 1/60 s add up to exactly one damping time. The wide bounds pin down the pace
    // without fixing the exact curve.
    for (int i = 0; i < 6; ++i) rig.anim->SetFloat("Speed", 1, 0.1f, 1.0f / 60);
    EXPECT_GT(rig.anim->GetFloat("Speed"), 0.4f);
    EXPECT_LT(rig.anim->GetFloat("Speed"), 0.95f);
}

// A setter of the wrong type or with an unknown name must leave the stored values alone, so Speed
// still reads 0 at the end.
TEST(Animator, ParametersKeepTheirTypesAndDefaults) {
    Rig rig(Controller(kController));
    EXPECT_EQ(rig.anim->GetInteger("pose"), 3);
    rig.anim->SetInteger("pose", 7);
    rig.anim->SetBool("Flag", true);
    rig.anim->SetBool("Speed", true);  // wrong type: ignored
    rig.anim->SetFloat("Missing", 1);  // unknown: ignored
    EXPECT_EQ(rig.anim->GetInteger("pose"), 7);
    EXPECT_TRUE(rig.anim->GetBool("Flag"));
    EXPECT_FLOAT_EQ(rig.anim->GetFloat("Speed"), 0);
}

// The transition has zero duration, so a single frame takes the trigger, enters Wave and already
// poses the arm at x = 1. The state answers to its short name and to the one prefixed with its
// layer.
TEST(Animator, TriggerFiresATransitionOnceAndIsConsumed) {
    Rig rig(Controller(kController));
    rig.Frames(1);
    EXPECT_TRUE(rig.anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    rig.anim->SetTrigger("Go");
    rig.Frames(1);
    EXPECT_TRUE(rig.anim->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
    EXPECT_TRUE(rig.anim->GetCurrentAnimatorStateInfo(0).IsName("Base.Wave"));
    EXPECT_FALSE(rig.anim->GetBool("Go"));
    EXPECT_NEAR(rig.arm->localPosition().x, 1, 1e-5);
}

TEST(Animator, CrossFadeInFixedTimeBlendsAndNamesTheSourceUntilItEnds) {
    Rig rig(Controller(kController));
    rig.Frames(1);
    rig.anim->CrossFadeInFixedTime("Wave", 0.2f);
    rig.Frames(1);  // 0.05 s into the fade
    EXPECT_TRUE(rig.anim->IsInTransition(0));
    EXPECT_TRUE(rig.anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(rig.anim->GetNextAnimatorStateInfo(0).IsName("Wave"));
    // The fade weight is 0.05 / 0.2 = 0.25, and the arm lies that far between 0 in Idle and 1 in
    // Wave.
    EXPECT_NEAR(rig.arm->localPosition().x, 0.25f, 1e-4);
    rig.Frames(2);  // 0.15 s
    EXPECT_NEAR(rig.arm->localPosition().x, 0.75f, 1e-4);
    EXPECT_TRUE(rig.anim->IsInTransition(0));
    rig.Frames(1);  // 0.2 s: done
    EXPECT_FALSE(rig.anim->IsInTransition(0));
    EXPECT_TRUE(rig.anim->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
    EXPECT_NEAR(rig.arm->localPosition().x, 1, 1e-5);
}

TEST(Animator, NormalisedCrossFadeScalesWithTheSourceLength) {
    Rig rig(Controller(kController));
    rig.Frames(1);
    rig.anim->CrossFade("Wave", 0.5f);  // Idle is 1 s long: half a second
    // Nine frames make 0.45 s, just short of the 0.5 s fade; the tenth completes it.
    rig.Frames(9);
    EXPECT_TRUE(rig.anim->IsInTransition(0));
    rig.Frames(1);
    EXPECT_FALSE(rig.anim->IsInTransition(0));
}

// Event times repeat with each loop, so on an unwrapped clock Step is due at 0.5, 1.5, 2.5 and
// 3.5.
TEST(Animator, EventsFireOncePerPassAlsoAcrossALoop) {
    Rig rig(Controller(kController));
    auto* s = rig.root->AddComponent<Stepper>();
    rig.anim->Play("Wave");
    rig.Frames(9);  // 0.45 s
    EXPECT_EQ(s->steps, 0);
    rig.Frames(1);  // reaches 0.5
    EXPECT_EQ(s->steps, 1);
    rig.Frames(5);
    EXPECT_EQ(s->steps, 1);
    // one big step across the loop boundary still fires once per pass
    rig.anim->Evaluate(0.7f);  // 0.75 -> 1.45: wraps but stops short of the next event
    EXPECT_EQ(s->steps, 1);
    rig.anim->Evaluate(0.1f);  // 1.45 -> 1.55
    EXPECT_EQ(s->steps, 2);
    rig.anim->Evaluate(2.0f);  // 1.55 -> 3.55: passes 2.5 and 3.5
    EXPECT_EQ(s->steps, 4);
}

// Idle carries no behaviour, so passing through it leaves no note between the exit of Once and the
// entry of Wave.
TEST(Animator, BehaviourCallbacksFollowATransitionInOrder) {
    std::vector<std::string> j;
    gJournal = &j;
    Rig rig(Controller(kController));
    rig.anim->Play("Once");
    rig.Frames(1);
    // Drops the notes from entering Once.
    j.clear();
    rig.Frames(9);  // 0.5 s: Once reaches its exit time and starts a 0.2 s fade to Idle
    // Set while the fade is running; the trigger stays pending until Idle is the current state and
    // can use it.
    rig.anim->SetTrigger("Go");
    rig.Frames(4);  // fade ends; Idle then leaves for Wave in the same frame
    std::vector<std::string> tail(j.end() - 6, j.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"update once", "update once", "update once", "exit once",
                                              "enter wave", "update wave"}));
    rig.Frames(1);
    EXPECT_EQ(j.back(), "update wave");
    // The vector ends with this test, and later tests also play Wave, whose behaviour would write
    // through a stale pointer.
    gJournal = nullptr;
}

TEST(Animator, RootMotionIsVelocityTimesDtAndGoesToOnAnimatorMoveFirst) {
    Rig rig(Controller(kController));
    rig.root->transform().SetRotation(Euler(0, 90, 0));  // local forward is world +x
    rig.anim->applyRootMotion = true;
    rig.anim->Play("Wave");
    rig.Frames(1, 0.05f);
    // Wave's root velocity is 2 along local z, so one frame of 0.05 s moves 0.1, and the turned
    // root sends it along world x.
    EXPECT_NEAR(rig.anim->deltaPosition().x, 2 * 0.05f, 1e-5);
    EXPECT_NEAR(rig.root->transform().position().x, 0.1f, 1e-5);
    rig.anim->speed = 0.5f;
    auto* m = rig.root->AddComponent<Mover>();
    rig.Frames(2, 0.05f);
    // Two frames at half speed add 2 * 0.05 * 0.5 * 2 = 0.1 to the mover. The root stays at the
    // 0.1 it had before, where it would otherwise have reached 0.2.
    EXPECT_NEAR(m->total.x, 2 * 0.05f * 0.5f * 2, 1e-5);
    EXPECT_NEAR(rig.root->transform().position().x, 0.1f, 1e-5) << "a mover takes the motion over";
}

// The override replaces only the Wave clip, so the arm moves from 1 to 5 while the state and its
// progress carry over.
TEST(Animator, OverrideControllerSwapsClipsAndKeepsTheState) {
    auto base = Controller(kController);
    Ctx ctx;
    // The override names its base by this key, so the base must be in the context before loading.
    ctx.assets["@animators/base"] = base;
    auto over = LoadOverrideController(Json::parse(R"({"controller": "@animators/base",
        "clips": {"Wave": {"length": 1, "loop": true, "tracks": {"Arm": {"position": [[0, [5, 0, 0]]]}}}}})"),
                                       ctx);
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors[0];
    Rig rig(base);
    rig.anim->Play("Wave");
    rig.Frames(3);
    EXPECT_NEAR(rig.arm->localPosition().x, 1, 1e-5);
    const float t = rig.anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    rig.anim->SetRuntimeAnimatorController(over);
    rig.Frames(1);
    EXPECT_NEAR(rig.arm->localPosition().x, 5, 1e-5);
    // A restarted state would show only one frame of progress, less than the three frames recorded
    // in t.
    EXPECT_GT(rig.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
    rig.anim->SetRuntimeAnimatorController(base);
    rig.Frames(1);
    EXPECT_NEAR(rig.arm->localPosition().x, 1, 1e-5);
    // none: the parts are left where they are and states read as invalid
    rig.anim->SetRuntimeAnimatorController(nullptr);
    // Moved by hand to a value that no clip holds, so an animator still writing the pose would be
    // noticed.
    rig.arm->SetLocalPosition(Vec3(9, 0, 0));
    rig.Frames(1);
    EXPECT_NEAR(rig.arm->localPosition().x, 9, 1e-5);
    EXPECT_FALSE(rig.anim->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
}

TEST(Animator, BlendTreeMixesClipsByParameter) {
    Rig rig(Controller(R"({"parameters": [{"name": "Walk", "type": "Float"}],
      "clips": {"A": {"tracks": {"Arm": {"position": [[0, [0, 0, 0]]]}}, "loop": true},
                "B": {"tracks": {"Arm": {"position": [[0, [4, 0, 0]]]}}, "loop": true}},
      "layers": [{"states": [{"name": "Move", "motion": {"blend": "Walk", "children": [[0, "A"], [1, "B"]]}}]}]})"));
    // The clips sit at 0 and 1 on the parameter and hold x = 0 and x = 4, so 0.25 gives 1 and 0.5
    // gives 2. Values outside that range, -1 and 2, take the nearest clip unmixed.
    for (auto [w, x] : {std::pair{-1.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 2.0f}, {2.0f, 4.0f}}) {
        rig.anim->SetFloat("Walk", w);
        rig.Frames(1);
        EXPECT_NEAR(rig.arm->localPosition().x, x, 1e-4) << w;
    }
}

// The JSON itself parses in each case; what is wrong is its content. The Animator case names a
// type that is registered but is no state behaviour.
TEST(AnimatorController, ReportsBrokenFilesWithTheirPath) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"layers": []})", "an animator controller needs a list of layers"},
        {R"({"layers": [{"states": [{"name": "A", "motion": "Nope"}]}]})", "layers[0].states[0].motion: no clip \"Nope\""},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
         "layers[0].states[0].transitions[0].to: no state \"B\" in layer Base Layer"},
        {R"({"parameters": [{"name": "x", "type": "Float"}], "layers": [{"states": [{"name": "A",
            "transitions": [{"to": "A", "conditions": [["x", "If"]]}]}]}]})",
         "condition mode does not suit"},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "Animator"}]}]}]})",
         "\"Animator\" is not a state behaviour type"},
    };
    for (auto& c : cases) {
        Ctx ctx;
        LoadAnimatorController(Json::parse(c.json), ctx);
        // Stops the test before errors[0] is read from an empty list.
        ASSERT_FALSE(ctx.errors.empty()) << c.json;
        // Looks for a part of the message, so text around the expected words may vary.
        EXPECT_NE(ctx.errors[0].find(c.error), std::string::npos) << ctx.errors[0];
    }
}
