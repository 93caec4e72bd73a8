/*
 * Steps a World with equal frames and checks on which frame each kind of wait resumes.
 * StartRoutine runs a body up to its first co_await before it returns, and World::Step carries it
 * on from there. Waiter holds the routines and stamps its log entries with the frame number, so
 * order and timing are checked by one comparison. The last test covers Invoke, which turns a name
 * into a callback through a resolver set on the world.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr double kFrame = 0.1;  // the largest frame that is not clamped keeps the arithmetic exact

class Waiter : public Component {
public:
    std::vector<std::string> log;
    int64_t frame() const { return world().time().frameCount(); }
    // The count is 0 until the first Step, so "f0@0" was written by StartRoutine itself and "f1@1"
    // during the first frame.
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(frame())); }

    Routine Scaled(float t) {
        Note("begin");
        co_await Seconds(t);
        Note("end");
    }
    Routine Real(float t) {
        co_await RealSeconds(t);
        Note("real");
    }
    Routine Frames() {
        Note("f0");
        co_await NextFrame();
        Note("f1");
        co_await NextFrame();
        Note("f2");
    }
    bool flag = false;
    Routine WaitFlag() {
        // The predicate captures a raw this, which holds because a routine ends with the object it
        // runs on.
        co_await Until([this] { return flag; });
        Note("flag");
    }
    Routine Child() {
        co_await NextFrame();
        Note("child");
    }
    Routine Parent() {
        co_await Child();
        Note("parent");
    }
    // Never returns, so it can only be ended from outside: by a stop call, by deactivation or by
    // destruction.
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            Note("tick");
        }
    }
    Routine Fixed() {
        co_await FixedStep();
        Note("fixed");
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("bad");
    }
};

// The World owns the component; c is a plain pointer that is valid only until its object is
// destroyed.
struct Env {
    World w;
    Waiter* c;
    Env() { c = w.CreateGameObject("W")->AddComponent<Waiter>(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) w.Step(kFrame);
    }
};

}  // namespace

TEST(Routines, RunAtOnceUpToTheFirstWaitThenResumeOneFrameLater) {
    Env e;
    e.c->StartRoutine(e.c->Frames());
    EXPECT_EQ(e.c->log, (std::vector<std::string>{"f0@0"}));
    e.Run(2);
    EXPECT_EQ(e.c->log, (std::vector<std::string>{"f0@0", "f1@1", "f2@2"}));
}

TEST(Routines, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    Env e;
    e.w.time().SetTimeScale(0);
    e.c->StartRoutine(e.c->Scaled(0.25f));
    e.c->StartRoutine(e.c->Real(0.25f));
    e.Run(10);
    // At scale 0 the scaled clock stands still while frames are still counted. Real time goes 0.1,
    // 0.2, 0.3 and passes 0.25 on frame 3. After ten frames the scale returns to 1, and the scaled
    // wait needs three more, ending on frame 13.
    EXPECT_EQ(e.c->log, (std::vector<std::string>{"begin@0", "real@3"}));
    e.w.time().SetTimeScale(1);
    e.Run(3);
    EXPECT_EQ(e.c->log.back(), "end@13");
}

TEST(Routines, ASecondsWaitResumesOnTheFirstFrameAtOrPastItsTime) {
    Env e;
    // 0.3f is about 0.30000001, a hair more than three steps of 0.1, so this also checks that
    // rounding does not push the resume to frame 4.
    e.c->StartRoutine(e.c->Scaled(0.3f));
    e.Run(2);
    EXPECT_EQ(e.c->log.size(), 1u);
    e.Run(1);
    EXPECT_EQ(e.c->log.back(), "end@3");
}

TEST(Routines, AZeroWaitStillLetsOneFramePass) {
    Env e;
    // Starts the wait on frame 1 instead of 0, so "end@2" shows that the delay counts from the
    // start of the routine.
    e.Run(1);
    e.c->StartRoutine(e.c->Scaled(0));
    EXPECT_EQ(e.c->log.size(), 1u);
    e.Run(1);
    EXPECT_EQ(e.c->log.back(), "end@2");
}

TEST(Routines, UntilIsCheckedEveryFrameFromTheNextOne) {
    Env e;
    e.c->flag = true;
    e.c->StartRoutine(e.c->WaitFlag());
    // The flag is already true, yet nothing is logged: starting the routine does not look at the
    // predicate.
    EXPECT_TRUE(e.c->log.empty());
    e.Run(1);
    EXPECT_EQ(e.c->log, (std::vector<std::string>{"flag@1"}));
}

TEST(Routines, AnAwaitedRoutineRunsInsideItsParent) {
    Env e;
    e.c->StartRoutine(e.c->Parent());
    e.Run(1);
    // Both entries carry frame 1, so the parent goes on in the frame its child finishes, with no
    // extra wait in between.
    EXPECT_EQ(e.c->log, (std::vector<std::string>{"child@1", "parent@1"}));
}

TEST(Routines, DieWhenTheObjectIsDisabledButNotWhenOnlyTheComponentIs) {
    Env e;
    e.c->StartRoutine(e.c->Forever());
    e.Run(1);
    // Disabling just the component lets the routine tick once more, giving two entries. Turning
    // the object off then ends it for good, and turning it on again does not bring it back.
    e.c->SetEnabled(false);
    e.Run(1);
    EXPECT_EQ(e.c->log.size(), 2u);
    e.c->gameObject().SetActive(false);
    e.c->gameObject().SetActive(true);
    e.Run(3);
    EXPECT_EQ(e.c->log.size(), 2u);
    EXPECT_EQ(e.w.routines().waiting(), 0u);
}

TEST(Routines, DieWithTheirObjectAndOnStopAll) {
    Env e;
    auto h = e.c->StartRoutine(e.c->Forever());
    EXPECT_TRUE(h.running());
    e.c->StopAllRoutines();
    EXPECT_FALSE(h.running());
    e.c->StartRoutine(e.c->Forever());
    e.Run(1);
    e.w.Destroy(&e.c->gameObject());
    // Destroy is deferred, so the routine is gone only after this step. From here e.c dangles and
    // only the world is asked.
    e.Run(1);
    EXPECT_EQ(e.w.routines().waiting(), 0u);
}

TEST(Routines, StopRoutineEndsOnlyThatOne) {
    Env e;
    auto a = e.c->StartRoutine(e.c->Forever());
    auto b = e.c->StartRoutine(e.c->Scaled(100));
    e.c->StopRoutine(a);
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
}

TEST(Routines, CannotStartOnAnInactiveObject) {
    Env e;
    e.c->gameObject().SetActive(false);
    Log::SetStderr(false);
    // Calling Frames() only creates the coroutine. StartRoutine refuses to run it, so not even
    // "f0" is logged.
    auto h = e.c->StartRoutine(e.c->Frames());
    Log::SetStderr(true);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(e.c->log.empty());
}

TEST(Routines, FixedStepWaitsResumeAfterAPhysicsStep) {
    Env e;
    e.c->StartRoutine(e.c->Fixed());
    e.Run(1);  // 0.1 s holds five 0.02 s steps
    EXPECT_EQ(e.c->log, (std::vector<std::string>{"fixed@1"}));
}

TEST(Routines, AThrowingRoutineEndsAndIsLogged) {
    Env e;
    Log::SetStderr(false);
    e.c->StartRoutine(e.c->Throws());
    e.Run(2);
    Log::SetStderr(true);
    EXPECT_EQ(e.w.routines().waiting(), 0u);
}

namespace {
class Invoker : public Component {
public:
    int calls = 0;
};
}  // namespace

TEST(Invoke, RunsAResolvedOperationAfterItsDelayInScaledTime) {
    World w;
    auto* c = w.CreateGameObject("I")->AddComponent<Invoker>();
    // The resolver maps a name to a callable, and an empty function means the name is unknown. The
    // cast holds because the only component here that calls Invoke is an Invoker.
    w.SetOperationResolver([](Component& comp, const std::string& name) -> std::function<void()> {
        if (name != "Hit") return {};
        return [&comp] { static_cast<Invoker&>(comp).calls++; };
    });
    c->Invoke("Hit", 0.25f);
    EXPECT_TRUE(c->IsInvoking("Hit"));
    w.Step(0.1);
    w.Step(0.1);
    EXPECT_EQ(c->calls, 0);
    // 0.2 s have passed. An unscaled frame would reach 0.3 and fire, so a count still at 0 proves
    // the delay uses scaled time; the next frame at scale 1 gets there.
    w.time().SetTimeScale(0);
    w.Step(0.1);
    EXPECT_EQ(c->calls, 0);
    w.time().SetTimeScale(1);
    w.Step(0.1);
    EXPECT_EQ(c->calls, 1);
    EXPECT_FALSE(c->IsInvoking("Hit"));
    Log::SetStderr(false);
    c->Invoke("Nope", 0);
    Log::SetStderr(true);
    EXPECT_FALSE(c->IsInvoking("Nope"));
}
