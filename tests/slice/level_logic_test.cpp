#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/core/activity.h"
#include "game/core/activity_manager.h"
#include "game/core/counter.h"
#include "game/core/timer.h"
#include "game/core/to_do_list.h"
#include "game/core/tutorial_pref_check.h"
#include "rig.h"

using namespace engine;
using slice_test::OwnRig;

namespace {

// An environment with a level table whose current level counts its completions.
struct CounterRig : OwnRig {
    game::Counter* counter = nullptr;
    Text* line = nullptr;
    int completions = 0;

    CounterRig() {
        auto& r = rig;
        auto* env = r.Make("Env");
        auto* am = env->AddComponent<game::ActivityManager>();
        auto* level = r.Make("Roundup", env);
        auto* act = level->AddComponent<game::Activity>();
        act->OnComplete.AddListener([this] { ++completions; });
        // The table holds a single entry for level 0, so a completion reported by the counter
        // reaches this activity and its listener.
        am->Activity = {{0, Ref<game::Activity>(act)}};
        line = r.Make("Count")->AddComponent<Text>();
        counter = r.Make("Counter")->AddComponent<game::Counter>();
        counter->countTxt = line;
        r.Frame();
        // Init comes last, once the table is filled and the components have had their first frame.
        am->Init();
    }
};

}  // namespace

TEST(Counter, ThreeDoneShowThreeOfThreeAndCompleteFourSecondsLater) {
    CounterRig c;
    EXPECT_EQ(c.line->text, "Animals : 0/3");
    c.counter->TaskDone();
    c.counter->TaskDone();
    EXPECT_EQ(c.line->text, "Animals : 2/3");
    // Five seconds is longer than the completion delay, so two of three tasks evidently start no
    // delay at all.
    c.rig.Seconds(5);
    EXPECT_EQ(c.completions, 0);
    c.counter->TaskDone();
    EXPECT_EQ(c.line->text, "Animals : 3/3");
    // 3.9 s and then 0.2 s more bracket the four-second delay from both sides.
    c.rig.Seconds(3.9);
    EXPECT_EQ(c.completions, 0);
    c.rig.Seconds(0.2);
    EXPECT_EQ(c.completions, 1);
}

TEST(Counter, AFourthDoneShowsFourOfThreeAndCompletesAgain) {
    // Every task from the third on starts its own four-second delay. With a gap of 1 s the
    // completions fall at 4 s and 5 s after the third task, and with 5 s at 4 s and 9 s. The final
    // 4.5 s covers the later one in both cases.
    for (double gap : {1.0, 5.0}) {  // before and after the first completion
        CounterRig c;
        for (int i = 0; i < 3; ++i) c.counter->TaskDone();
        c.rig.Seconds(gap);
        c.counter->TaskDone();
        EXPECT_EQ(c.line->text, "Animals : 4/3");
        c.rig.Seconds(4.5);
        EXPECT_EQ(c.completions, 2) << "gap " << gap;
    }
}

namespace {

struct TimerRig : OwnRig {
    game::Timer* timer = nullptr;
    Text* display = nullptr;
    GameObject* panel = nullptr;
    int ends = 0;

    explicit TimerRig(float total) {
        panel = rig.Make("TimerPanel");
        display = rig.Make("Time", panel)->AddComponent<Text>();
        // Panel and text are both switched off, so StartTimer has to activate both for the text to
        // be visible.
        panel->SetActive(false);
        display->gameObject().SetActive(false);
        timer = rig.Make("Timer")->AddComponent<game::Timer>();
        timer->TotalTime = total;
        timer->timeText = display;
        timer->OnTimerEndEvents.AddListener([this] { ++ends; });
        rig.Frame();
    }
};

}  // namespace

TEST(Timer, SixtyFiveSecondsReadOneFiveUntilBelowSixtyFour) {
    TimerRig t(65);
    t.timer->StartTimer(true);
    EXPECT_TRUE(t.display->gameObject().activeInHierarchy());
    // After one frame about 64.98 s remain; one second is added and the fraction dropped, giving
    // 65, or 01:05. Just below 64 the same sum gives 64, or 01:04.
    t.rig.Frame();
    EXPECT_EQ(t.display->text, "01:05");
    t.rig.FramesUntil([&] { return t.timer->timeRemaining < 64; }, 200);
    EXPECT_EQ(t.display->text, "01:04");
}

TEST(Timer, DisplayAddsOneSecondAndPadsBothNumbers) {
    TimerRig t(10);
    // The added second shows in each case: 0.5 becomes 1.5 and reads 00:01, -0.01 becomes 0.99 and
    // reads 00:00, and 59.2 becomes 60.2 and carries into the minutes.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "00:01"}, {-0.01f, "00:00"}, {59.2f, "01:00"}, {9.99f, "00:10"}, {600.f, "10:01"}};
    for (auto& [v, want] : cases) {
        t.timer->DisplayTime(v);
        EXPECT_EQ(t.display->text, want) << v;
    }
}

TEST(Timer, RunningOutEndsOnceInTheFrameAfterReachingZero) {
    TimerRig t(0.5f);
    t.timer->StartTimer(true);
    int frames = 0;
    // Half a second takes about 30 frames; the limit of 100 keeps a timer that does not count down
    // from hanging the test.
    while (t.timer->timeRemaining > 0 && frames < 100) {
        t.rig.Frame();
        ++frames;
    }
    EXPECT_EQ(t.ends, 0);  // reached zero this frame: the end comes next frame
    EXPECT_TRUE(t.timer->timerIsRunning);
    t.rig.Frame();
    EXPECT_EQ(t.ends, 1);
    EXPECT_EQ(t.rig.Logged("Time has run out!"), 1);
    EXPECT_FALSE(t.timer->timerIsRunning);
    EXPECT_FLOAT_EQ(t.timer->timeRemaining, 0.5f);  // ready to start again
    EXPECT_FALSE(t.panel->activeSelf());
    t.rig.Frames(30);
    EXPECT_EQ(t.ends, 1);
}

TEST(Timer, StoppingWhileRunningIsSilent) {
    TimerRig t(1);
    t.timer->StartTimer(true);
    t.rig.Frames(10);
    t.timer->StartTimer(false);
    // 120 frames are two seconds, twice the timer's total, so a countdown that was still running
    // would have ended by now.
    t.rig.Frames(120);
    EXPECT_EQ(t.ends, 0);
    EXPECT_FALSE(t.display->gameObject().activeSelf());
    EXPECT_FALSE(t.panel->activeSelf());
}

TEST(TutorialPrefCheck, RunsOnlyTheFirstTimeAcrossRestartsUntilStatusZero) {
    slice_test::TempFolder folder;
    int runs = 0;
    // Each call builds a new world on the same preference folder, which plays a restart. The
    // second Check in a call must stay silent, so a call adds at most one run.
    auto play = [&](bool reset) {
        slice_test::Rig r(folder.path);
        auto* check = r.Make("Tip")->AddComponent<game::TutorialPrefCheck>();
        check->Pref = "CameraTipSeen";
        check->IfFirstTime.AddListener([&] { ++runs; });
        r.Frame();
        // Status 0 clears the remembered first time, so the next Check runs the event again and
        // brings runs to 2.
        if (reset) check->ChangeStatus(0);
        check->Check();
        check->Check();
    };
    play(false);
    EXPECT_EQ(runs, 1);
    play(false);  // a restart of the game: the store remembers
    EXPECT_EQ(runs, 1);
    play(true);
    EXPECT_EQ(runs, 2);
}

TEST(TutorialPrefCheck, WithoutAKeyItSaysSoAndRunsNothing) {
    OwnRig o;
    auto* check = o.rig.Make("Tip")->AddComponent<game::TutorialPrefCheck>();
    int runs = 0;
    check->IfFirstTime.AddListener([&] { ++runs; });
    check->Check();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(o.rig.Logged("Tip: TutorialPrefCheck has no Pref"), 1);
}

TEST(ToDoList, SortTextKeepsEachGroupInOrder) {
    using game::State;
    game::ToDoList list;
    ASSERT_EQ(list.textList.size(), 1u);  // a fresh list holds one default item
    EXPECT_EQ(list.textList[0].s, "empty content item");
    // Unchecked items move ahead of done ones while each group keeps its order: b and d, then a
    // and c.
    list.textList = {{"a", State::Done}, {"b", State::UnChecked}, {"c", State::Done}, {"d", State::UnChecked}};
    list.SortText();
    std::string order;
    for (auto& t : list.textList) order += t.s;
    EXPECT_EQ(order, "bdac");
}

TEST(ToDoList, EditingOperationsAndIdsOutsideTheList) {
    using game::State;
    game::ToDoList list;
    list.textList = {{"a"}, {"b"}, {"c"}};
    list.MoveUp(0);   // nothing above the first
    list.MoveDown(2); // nothing below the last
    // The one move that takes effect: c swaps with b and the list becomes a, c, b. Ids -1 and 7
    // are ignored.
    list.MoveUp(2);
    list.MoveDown(-1);
    list.DeleteText(7);
    // RequestDelete only marks the item at index 1, now c; the item stays until DeleteText removes
    // it.
    list.RequestDelete(1);
    std::string order;
    for (auto& t : list.textList) order += t.s;
    EXPECT_EQ(order, "acb");
    EXPECT_TRUE(list.textList[1].deleteQuestion);
    list.DeleteText(1);
    EXPECT_EQ(list.textList.size(), 2u);
    EXPECT_FALSE(list.AllDone());
    for (auto& t : list.textList) t.state = State::Done;
    EXPECT_TRUE(list.AllDone());
    list.ResetAll();
    EXPECT_FALSE(list.AllDone());
    list.textList.clear();
    // An empty list counts as all done, because no item is left unchecked.
    EXPECT_TRUE(list.AllDone());
    list.CreateNewText();
    EXPECT_EQ(list.textList.size(), 1u);
}
