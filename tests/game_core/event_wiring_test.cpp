/*
 * Exercises the components that turn trigger volumes, button presses, animation keys, delays and
 * life-cycle changes into listener lists. Most tests call a component's handler or operation
 * directly, without waiting for physics or input, and count or record what the lists ran. The
 * HUD's single action button is shared between offers, so several tests follow who is wired to it
 * and whether it is visible. Frames are run only where time matters, with step lengths chosen so
 * that the elapsed time can be worked out.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/vehicle.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/animation_event_triggers.h"
#include "game/core/button_events_assign.h"
#include "game/core/button_invoker.h"
#include "game/core/conditional_trigger_events.h"
#include "game/core/delay_trigger_event.h"
#include "game/core/event_triggers.h"
#include "game/core/game_manager.h"
#include "game/core/look_at_trigger.h"
#include "game/core/make_child_event.h"
#include "game/core/trigger_events.h"
#include "game/core/ui_manager.h"
#include "rig.h"

using namespace engine;

namespace {

struct WiringRig : gamecore_test::GameRig {
    int entered = 0, exited = 0, clicked = 0;

    // Returns the collider because that is what the trigger handlers take; the tag sits on the
    // collider's object.
    BoxCollider* Visitor(const std::string& tag) {
        auto* go = world.CreateGameObject("Visitor-" + tag);
        go->SetTag(tag);
        return go->AddComponent<BoxCollider>();
    }
    // T has to offer both OnTriggerEnterEvent and OnTriggerExitEvent. The counting listeners are
    // added here, so they run before those a test adds later.
    template <class T>
    T* Volume() {
        auto* go = world.CreateGameObject("Volume");
        go->AddComponent<BoxCollider>()->isTrigger = true;
        auto* v = go->AddComponent<T>();
        v->OnTriggerEnterEvent.AddListener(go, "enter", [this] { ++entered; });
        v->OnTriggerExitEvent.AddListener(go, "exit", [this] { ++exited; });
        return v;
    }
};

}  // namespace

// The list runs once for each matching entry, not once per visitor: with "Player" listed twice a
// single entry counts 2. An empty tag list matches nobody, and a non-matching entry before the
// right one does not stop the search.
TEST(TriggerEvents, RunsOncePerMatchingTag) {
    struct Case {
        std::vector<std::string> tags;
        std::string visitor;
        int want;
    } cases[] = {
        {{"Player"}, "Player", 1}, {{"Player", "Player"}, "Player", 2}, {{"Player"}, "Untagged", 0},
        {{}, "Player", 0},         {{"Keeper", "Player"}, "Player", 1},
    };
    for (auto& c : cases) {
        WiringRig r;
        auto* v = r.Volume<game::TriggerEvents>();
        v->TriggerTags = c.tags;
        auto* who = r.Visitor(c.visitor);
        v->OnTriggerEnter(*who);
        v->OnTriggerExit(*who);
        EXPECT_EQ(r.entered, c.want) << c.visitor;
        EXPECT_EQ(r.exited, c.want) << c.visitor;
    }
}

TEST(TriggerEvents, ConditionalListsRunAfterTheVolumesOwnAndCanBeDetached) {
    WiringRig r;
    auto* v = r.Volume<game::TriggerEvents>();
    auto* cond = r.world.CreateGameObject("Cond")->AddComponent<game::ConditionalTriggerEvents>();
    std::vector<std::string> order;
    // Both listeners write to one vector, which shows the order between the volume's own list and
    // the attached one; two counters could not.
    v->OnTriggerEnterEvent.AddListener(&r, "order", [&] { order.push_back("enter"); });
    cond->OnTriggerEvent.AddListener(&r, "cond", [&] { order.push_back("cond"); });
    v->AddOnEnterConditionalEvent(cond);
    auto* player = r.Visitor("Player");
    v->OnTriggerEnter(*player);
    EXPECT_EQ(order, (std::vector<std::string>{"enter", "cond"}));
    v->RemoveOnEnterConditionalEvent();
    order.clear();
    v->OnTriggerEnter(*player);
    EXPECT_EQ(order, (std::vector<std::string>{"enter"}));
}

TEST(TriggerEvents, TheDrivenCarEndsDriveModeInAnyVolume) {
    WiringRig r;
    auto* gm = r.world.CreateGameObject("GameManager")->AddComponent<game::GameManager>();
    auto* carGo = r.world.CreateGameObject("Car");
    // "Car" is not among the volume's tags, so its lists stay silent. The end of drive mode
    // therefore has to come from a rule that is independent of the tags.
    carGo->SetTag("Car");
    auto* car = carGo->AddComponent<VehicleController>();
    auto* carBody = carGo->AddComponent<BoxCollider>();
    gm->Car = car;
    auto* v = r.Volume<game::TriggerEvents>();  // tags: "Player" only

    car->SetControl(false);  // parked: the rule does not apply
    v->OnTriggerEnter(*carBody);
    EXPECT_FALSE(car->control);

    // Control and engine are both switched on so that the entry can be seen to turn each of them
    // off.
    car->SetControl(true);
    car->StartEngine();
    v->OnTriggerEnter(*carBody);
    EXPECT_FALSE(car->control);
    EXPECT_FALSE(car->engineOn);
    EXPECT_EQ(r.entered, 0);

    gm->Car.reset();  // no current vehicle: skipped
    v->OnTriggerEnter(*carBody);
}

// The volume and the offer share one object, and entering the volume calls AssignEvents through
// its enter list. offer->Button is left unset, so the button has to be found through the HUD. The
// button starts hidden, which lets a test see when it is offered.
struct ButtonRig : WiringRig {
    game::UIManager* ui = nullptr;
    Button* action = nullptr;
    game::TriggerEvents* volume = nullptr;
    game::ButtonEventsAssign* offer = nullptr;

    ButtonRig() {
        auto* hud = world.CreateGameObject("HUD");
        ui = hud->AddComponent<game::UIManager>();
        auto* b = world.CreateGameObject("ActionButton");
        action = b->AddComponent<Button>();
        ui->ActionButton = action;
        b->SetActive(false);
        volume = Volume<game::TriggerEvents>();
        offer = volume->gameObject().AddComponent<game::ButtonEventsAssign>();
        offer->OnButtonClick.AddListener(&volume->gameObject(), "click", [this] { ++clicked; });
        volume->OnTriggerEnterEvent.AddListener(&volume->gameObject(), "offer",
                                                [this] { offer->AssignEvents(); });
    }
};

TEST(ButtonEventsAssign, WalkingInOffersTheHudButtonAndWalkingOutWithdrawsIt) {
    ButtonRig r;
    auto* player = r.Visitor("Player");
    r.volume->OnTriggerEnter(*player);
    EXPECT_EQ(r.offer->Button.get(), r.action);  // taken from the HUD, and kept
    EXPECT_TRUE(r.action->gameObject().activeSelf());
    // The rig adds no exit listener that touches the button, so the withdrawal has to follow from
    // the offer made on entry.
    r.volume->OnTriggerExit(*player);
    EXPECT_FALSE(r.action->gameObject().activeSelf());
    EXPECT_EQ(r.clicked, 0);
    // A withdrawn offer is not used up: walking in again shows the button once more.
    r.volume->OnTriggerEnter(*player);
    EXPECT_TRUE(r.action->gameObject().activeSelf());
}

// A press hides the button and also removes the listener, so the reaction cannot run a second time
// until the visitor enters again.
TEST(ButtonEventsAssign, OnePressRunsTheReactionOnceAndUnwiresTheButton) {
    ButtonRig r;
    r.volume->OnTriggerEnter(*r.Visitor("Player"));
    r.action->Click();
    EXPECT_EQ(r.clicked, 1);
    EXPECT_FALSE(r.action->gameObject().activeSelf());
    EXPECT_EQ(r.action->onClick.listenerCount(), 0u);
    r.action->onClick.Invoke();  // even forced, nothing is wired any more
    EXPECT_EQ(r.clicked, 1);
}

// AssignEvents replaces whatever is wired, while AssignCustomEvent adds to it and counts once
// however often it is repeated. After the press the trace is offer 1, other 2, still 2 on the
// repeat, back to 1 on RemoveCustomEvent and 0 on CancelEvents.
TEST(ButtonEventsAssign, LastAssignOwnsTheSharedButtonAndCustomAssignShares) {
    ButtonRig r;
    auto* other = r.world.CreateGameObject("Other")->AddComponent<game::ButtonEventsAssign>();
    int otherClicks = 0;
    other->OnButtonClick.AddListener(&r, "other", [&] { ++otherClicks; });

    r.offer->AssignEvents();
    other->AssignEvents();  // takes the click over
    r.action->onClick.Invoke();
    EXPECT_EQ(r.clicked, 0);
    EXPECT_EQ(otherClicks, 1);

    r.offer->AssignEvents();
    other->AssignCustomEvent();
    other->AssignCustomEvent();  // offered again: still one share
    EXPECT_EQ(r.action->onClick.listenerCount(), 2u);
    other->RemoveCustomEvent();
    EXPECT_EQ(r.action->onClick.listenerCount(), 1u);
    // Removing the custom share hides the button although the first offer is still wired to it, so
    // visibility does not tell whether listeners remain.
    EXPECT_FALSE(r.action->gameObject().activeSelf());
    r.offer->CancelEvents();
    EXPECT_EQ(r.action->onClick.listenerCount(), 0u);
}

// Neither a button of its own nor a HUD exists here. Each operation has to return quietly, and
// Events must not run the click list either.
TEST(ButtonEventsAssign, WithoutAButtonTheOperationsDoNothing) {
    WiringRig r;
    auto* b = r.world.CreateGameObject("Lonely")->AddComponent<game::ButtonEventsAssign>();
    b->OnButtonClick.AddListener(&r, "x", [&] { ++r.clicked; });
    b->Events();
    b->CancelEvents();
    b->RemoveCustomEvent();
    b->AssignEvents();  // no HUD either
    EXPECT_EQ(r.clicked, 0);
}

TEST(ButtonInvoker, ClicksListenersLikeAPress) {
    WiringRig r;
    auto* button = r.world.CreateGameObject("B")->AddComponent<Button>();
    button->onClick.AddListener([&] { ++r.clicked; });
    auto* inv = r.world.CreateGameObject("Inv")->AddComponent<game::ButtonInvoker>();
    inv->Button = button;
    inv->OnClickInvokeButtton();
    EXPECT_EQ(r.clicked, 1);
}

TEST(AnimationEventTriggers, OnlyTheFirstElementWithTheKeyRuns) {
    WiringRig r;
    auto* t = r.world.CreateGameObject("Anim")->AddComponent<game::AnimationEventTriggers>();
    std::vector<std::string> ran;
    t->AnimationCallBacks.resize(3);
    t->AnimationCallBacks[0].EventCallBack = "Step";
    t->AnimationCallBacks[1].EventCallBack = "Throw";
    t->AnimationCallBacks[2].EventCallBack = "Throw";
    // i is captured by value so that each listener records its own index; a reference would be
    // dead once the loop ends.
    for (int i = 0; i < 3; ++i)
        t->AnimationCallBacks[size_t(i)].OnEventCallBack.AddListener(
            &r, "n", [&ran, i] { ran.push_back(std::to_string(i)); });
    t->EventTrigger("Throw");
    // An unknown key runs nothing and is not an error.
    t->EventTrigger("Missing");
    EXPECT_EQ(ran, (std::vector<std::string>{"1"}));
}

TEST(DelayTriggerEvent, CountsDownOnItsTextThenHidesItAndRuns) {
    WiringRig r;
    auto* d = r.world.CreateGameObject("Delay")->AddComponent<game::DelayTriggerEvent>();
    auto* text = r.world.CreateGameObject("Timer")->AddComponent<Text>();
    text->gameObject().SetActive(false);
    d->TimerText = text;
    // -1 stands for "not fired yet", which the loop below uses as its condition.
    double firedAt = -1;
    d->Events.AddListener(&r, "fire", [&] { firedAt = r.world.time().time(); });
    d->TriggerEvent(3);
    EXPECT_TRUE(text->gameObject().activeSelf());
    // The first value is read before any frame, because TriggerEvent writes the text at once.
    std::vector<std::string> shown{text->text};
    // The limit of 5 s ends the loop even if the event does not fire, so a failure shows up in the
    // expectations and not as a hang.
    while (firedAt < 0 && r.world.time().time() < 5) {
        r.Frame(0.05);
        // Only changes are kept, so many frames showing "2" give one entry. The active check
        // leaves out anything written once the text is hidden.
        if (shown.back() != text->text && text->gameObject().activeSelf()) shown.push_back(text->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_FALSE(text->gameObject().activeSelf());
    // the first step runs at the call, with that frame's delta (none here): one frame late at most
    EXPECT_NEAR(firedAt, 3.05, 0.06);
}

TEST(DelayTriggerEvent, RealTimeDelayRunsWhileTheGameIsPaused) {
    WiringRig r;
    auto* d = r.world.CreateGameObject("Delay")->AddComponent<game::DelayTriggerEvent>();
    d->IgnoreTimeScale = true;
    int fired = 0;
    d->Events.AddListener(&r, "fire", [&] { ++fired; });
    r.world.time().SetTimeScale(0);
    d->TriggerEvent(1);
    // 55 frames of 0.02 s make 1.1 s of real time, just over the 1 s delay, while game time stands
    // still.
    r.Frames(55, 0.02);
    EXPECT_EQ(fired, 1);

    d->IgnoreTimeScale = false;  // scaled: held by the pause
    d->TriggerEvent(1);
    // Twice the delay passes in real time, 100 x 0.02 = 2 s, and the scaled countdown still does
    // not finish.
    r.Frames(100, 0.02);
    EXPECT_EQ(fired, 1);
}

TEST(EventTriggers, LifeEventsAndAFreshDelayOnEachEnable) {
    std::vector<std::string> seen;  // outlives the world, whose teardown disables the object once more
    WiringRig r;
    auto* go = r.world.CreateGameObject("Life");
    // The object is inactive while it is put together, so the listeners are in place before awake
    // and the first enable happen.
    go->SetActive(false);
    auto* t = go->AddComponent<game::EventTriggers>();
    auto* d = go->AddComponent<game::EventTriggersDelay>();
    d->EnableDelay = 0.5f;
    t->OnAwakeEvent.AddListener(&r, "a", [&] { seen.push_back("awake"); });
    t->OnEnableEvent.AddListener(&r, "e", [&] { seen.push_back("enable"); });
    t->OnStartEvent.AddListener(&r, "s", [&] { seen.push_back("start"); });
    t->OnDisableEvents.AddListener(&r, "d", [&] { seen.push_back("disable"); });
    d->OnEnableEvent.AddListener(&r, "late", [&] { seen.push_back("delayed"); });
    go->SetActive(true);
    // 10 x 0.02 = 0.2 s, short of the 0.5 s delay, so the first wait is still pending when the
    // object goes off.
    r.Frames(10, 0.02);
    go->SetActive(false);  // cancels the first delay
    go->SetActive(true);
    // Another 0.6 s covers the fresh delay. Had the first wait survived, it would be due as well
    // and "delayed" would appear twice.
    r.Frames(30, 0.02);
    EXPECT_EQ(seen, (std::vector<std::string>{"awake", "enable", "start", "disable", "enable", "delayed"}));
}

TEST(LookAtTrigger, LookersFaceTheVisitorOncePerEntry) {
    WiringRig r;
    auto* v = r.Volume<game::LookAtTrigger>();
    auto* looker = r.world.CreateGameObject("Keeper");
    v->Looker = {&looker->transform()};
    auto* player = r.Visitor("Player");
    // The looker stands at the origin, so facing the visitor means a forward vector along +x.
    player->transform().SetPosition({5, 0, 0});
    r.Frame(0.02);  // a frame of 20 ms: the factor is clamped to 1
    v->OnTriggerEnter(*player);
    EXPECT_NEAR(looker->transform().forward().x, 1, 1e-4);
    EXPECT_EQ(r.entered, 1);
    // Following the visitor would bring forward.x down to about 0; a value still near 1 shows that
    // turning happens on entry alone.
    player->transform().SetPosition({0, 0, -5});
    r.Frame(0.02);
    EXPECT_NEAR(looker->transform().forward().x, 1, 1e-4);  // not followed
    v->LookAt(nullptr, &looker->transform());               // no target: nothing
}

TEST(MakeChildEvent, CarriesTheVisitorAndPutsItBackAtTheRootKeepingItsPlace) {
    WiringRig r;
    auto* v = r.Volume<game::MakeChildEvent>();
    v->transform().SetPosition({10, 0, 0});
    auto* player = r.Visitor("Player");
    player->transform().SetPosition({11, 0, 0});
    v->OnTriggerEnter(*player);
    EXPECT_EQ(player->transform().parent(), &v->transform());
    EXPECT_NEAR(player->transform().position().x, 11, 1e-5);
    // The visitor rides 1 unit beside the volume, 11 against 10, so moving the volume to 20 puts
    // it at 21. Leaving must keep that world position, not the local offset of 1.
    v->transform().SetPosition({20, 0, 0});
    EXPECT_NEAR(player->transform().position().x, 21, 1e-5);
    v->OnTriggerExit(*player);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_NEAR(player->transform().position().x, 21, 1e-5);
    EXPECT_EQ(r.entered, 1);
    EXPECT_EQ(r.exited, 1);
}
