/*
 * Runs the HUD manager in a real world with a preference store and a game manager, but no scene
 * asset: a rig builds the HUD tree in code. Tests seed preferences, call the manager, then read
 * back panels, alphas, labels and stored values. Time moves only by explicit frames of 1/60 s, so
 * fades and the loading bar can be checked against frame counts. Two tests skip the shared HUD and
 * wire the manager by hand, to vary when and how it gets initialised.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/core/activity_manager.h"
#include "game/core/game_manager.h"
#include "game/core/ui_manager.h"
#include "game/frontend/pref_keys.h"
#include "rig.h"

using namespace engine;
using game::UIManager;
namespace PrefKeys = game::PrefKeys;

namespace {

// A HUD built in code: the manager with its controls, indicators, panels and loading screen.
struct HudRig : gamecore_test::GameRig {
    // Member initialisers run after the GameRig base constructor and before the body below, so the
    // world is ready here and the game manager exists before the HUD is built.
    game::GameManager* gm = world.CreateGameObject("GameManager")->AddComponent<game::GameManager>();
    UIManager* ui = nullptr;
    CanvasGroup* controls = nullptr;
    CanvasGroup* indicators = nullptr;
    GameObject* complete = nullptr;
    GameObject* loading = nullptr;
    Text* reward = nullptr;
    Image* bar = nullptr;
    GameObject* stick = nullptr;

    HudRig() {
        auto* hud = world.CreateGameObject("HUD");
        // Kept inactive while the references are filled in, so the manager first becomes active
        // with the complete wiring. Activating it earlier would let it start with null groups and
        // panels.
        hud->SetActive(false);
        ui = hud->AddComponent<UIManager>();
        controls = Child(hud, "Controls")->AddComponent<CanvasGroup>();
        indicators = Child(hud, "Indicators")->AddComponent<CanvasGroup>();
        complete = Child(hud, "Complete");
        complete->SetActive(false);
        reward = Child(complete, "Reward")->AddComponent<Text>();
        loading = Child(hud, "Loading");
        loading->SetActive(false);
        bar = Child(loading, "Bar")->AddComponent<Image>();
        stick = Child(hud, "Stick");
        ui->ControlsGroup = controls;
        ui->HUDIndicatorGroup = indicators;
        ui->MissionCompletePanel = complete;
        ui->MissionRewardTxt = reward;
        ui->Loading = loading;
        ui->LoadingSlider = bar;
        ui->PlayerControls = {stick};
        hud->SetActive(true);
        Frame();  // the game manager's first frame runs the init list
    }
    GameObject* Child(GameObject* parent, const char* name) {
        auto* go = world.CreateGameObject(name);
        go->transform().SetParent(&parent->transform(), false);
        return go;
    }
};

}  // namespace

// The rig's constructor has already stepped one frame, so these checks see the state after
// initialisation plus one tick. A single tick entry shows that the manager did not register itself
// twice.
TEST(UIManager, JoinsTheInitListAndStartsWithHiddenControls) {
    HudRig r;
    EXPECT_EQ(UIManager::Instance(r.world), r.ui);
    EXPECT_EQ(r.ui->gameManager.get(), r.gm);
    EXPECT_EQ(r.gm->m_TickUpdate.size(), 1u);
    EXPECT_NEAR(r.controls->alpha, 1.0f / 60, 1e-4);  // Init cleared it, then one fade step
    EXPECT_TRUE(r.stick->activeSelf());               // walking controls after initialisation
}

TEST(UIManager, FadeTakesOneSecondAndFocusReleasedMidFadeTurnsBackSmoothly) {
    HudRig r;
    // With the constructor's frame this makes 71 steps of 1/60, more than the 60 a full fade
    // takes, so alpha must also stop at 1 and not overshoot.
    r.Frames(70);
    EXPECT_FLOAT_EQ(r.controls->alpha, 1);
    r.ui->Focus(true);
    // Input is blocked as soon as focus is taken, before any frame has lowered the alpha.
    EXPECT_FALSE(r.controls->interactable);
    r.Frames(30);
    const float mid = r.controls->alpha;
    EXPECT_NEAR(mid, 0.5f, 0.02f);
    r.ui->Focus(false);
    r.Frame();
    EXPECT_NEAR(r.controls->alpha, mid + 1.0f / 60, 1e-4);  // from where it was, no jump
    EXPECT_TRUE(r.controls->interactable);
    // From about 0.52, 40 more steps would add 0.67 and pass 1, so this checks the upper limit
    // again, on the indicators this time.
    r.Frames(40);
    EXPECT_FLOAT_EQ(r.indicators->alpha, 1);
}

// Activity equals UnlockLevel, so the newest level is the one being finished and the unlock moves
// from 2 to 3.
TEST(UIManager, MissionCompleteShowsThePanelUnlocksAndTakesFocus) {
    HudRig r;
    r.SetPref(PrefKeys::Activity, 2);
    r.SetPref(PrefKeys::UnlockLevel, 2);
    r.ui->MissionComplete(250);
    EXPECT_TRUE(r.complete->activeSelf());
    EXPECT_EQ(r.reward->text, "X250");
    EXPECT_EQ(r.Pref(PrefKeys::UnlockLevel), 3);
    EXPECT_TRUE(r.ui->isFocus);
    EXPECT_EQ(r.Pref(PrefKeys::Cash), 0);  // no cash is credited here
}

// With 10 levels the valid indices are 0 to 9. From 8, Next can still step to 9; from 9 there is
// no next one, so it draws from the whole range. Twenty seeds are tried because a single draw
// could land in range by luck.
TEST(UIManager, NextAdvancesUntilTheLastLevelThenGoesRandom) {
    for (int run = 0; run < 20; ++run) {
        HudRig r;
        r.world.random().Seed(run);
        r.SetPref(PrefKeys::TotalLevels, 10);
        r.SetPref(PrefKeys::Activity, 8);
        r.ui->Next();
        EXPECT_EQ(r.Pref(PrefKeys::Activity), 9);
        // A second rig has its own world and preference folder, so its write record holds nothing
        // from the first. The record matters because the final value alone would not reveal a 10
        // that was written and then replaced.
        HudRig last;
        last.world.random().Seed(run);
        last.SetPref(PrefKeys::TotalLevels, 10);
        last.SetPref(PrefKeys::Activity, 9);
        last.ui->Next();
        const int a = last.Pref(PrefKeys::Activity);
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 9);
        // the next-level path would have written 10
        EXPECT_EQ(std::count(last.prefWrites.begin(), last.prefWrites.end(), "Activity=10"), 0);
    }
}

// Each rig starts from an empty preference folder, so the level count is absent here. Activity is
// put back to 4 before SkipLevel, since the zero left by Next would otherwise hide whether
// SkipLevel wrote anything.
TEST(UIManager, WithoutTotalLevelsNextAndSkipAlwaysStoreLevelZero) {
    HudRig r;
    r.SetPref(PrefKeys::Activity, 4);
    r.ui->Next();
    EXPECT_EQ(r.Pref(PrefKeys::Activity), 0);
    r.SetPref(PrefKeys::Activity, 4);
    r.ui->SkipLevel();
    EXPECT_EQ(r.Pref(PrefKeys::Activity), 0);
}

// Progress grows only when the skipped level is the newest: 3 against 3 unlocks 4, while 1 against
// 3 leaves the unlock at 3.
TEST(UIManager, SkipLevelOnTheNewestLevelUnlocksOneMoreAndMovesOn) {
    HudRig r;
    r.SetPref(PrefKeys::TotalLevels, 10);
    r.SetPref(PrefKeys::Activity, 3);
    r.SetPref(PrefKeys::UnlockLevel, 3);
    r.ui->SkipLevel();
    EXPECT_EQ(r.Pref(PrefKeys::UnlockLevel), 4);
    EXPECT_EQ(r.Pref(PrefKeys::Activity), 4);
    // an older level skips without unlocking more
    HudRig old;
    old.SetPref(PrefKeys::TotalLevels, 10);
    old.SetPref(PrefKeys::Activity, 1);
    old.SetPref(PrefKeys::UnlockLevel, 3);
    old.ui->SkipLevel();
    EXPECT_EQ(old.Pref(PrefKeys::UnlockLevel), 3);
}

TEST(UIManager, LoadingRoutineFillsTheBarByTheNinetyPercentRuleAndReplacesTheScene) {
    HudRig r;
    // A stopped clock, as in a paused game. Restart has to set the scale back to 1 itself.
    r.world.time().SetTimeScale(0);
    std::vector<float> fills;
    r.ui->Restart();
    EXPECT_FLOAT_EQ(r.world.time().timeScale(), 1);
    EXPECT_TRUE(r.loading->activeSelf());
    // Held through its own handle because the manager is destroyed along with the old scene, so
    // r.ui must not be used once the switch has happened.
    auto op = r.ui->operation;
    ASSERT_TRUE(op);
    // A Ref turns false when its object is destroyed, whereas the raw r.bar would dangle. The hook
    // keeps running after the switch and relies on this check.
    Ref<Image> bar(r.bar);
    // read after the routines and before the end-of-frame activation, as the screen would show it
    r.world.AddHook(Phase::UI, 0, [&] {
        if (bar) fills.push_back(bar->fillAmount);
    });
    // The limit of 120 frames, two seconds of game time, keeps a stuck load from hanging the test.
    for (int i = 0; i < 120 && !op->isDone(); ++i) {
        r.Frame();
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    // the bar rises and is full just before the switch, as the platform holds 0.9 until activation
    ASSERT_FALSE(fills.empty());
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    // Progress stays at 0.9 until activation, so a bar showing the raw value would end at 0.9
    // here; it has to be scaled to reach 1.
    EXPECT_FLOAT_EQ(fills.back(), 1);
    EXPECT_FALSE(bar);  // the old HUD went with its scene
    ASSERT_NE(r.world.activeScene(), nullptr);
    EXPECT_EQ(r.world.activeScene()->name(), "Gameplay");
}

// The rig fills in only the walking controls, so drive mode has nothing of its own to show and
// must cope with the empty list.
TEST(UIManager, DriveModeSwapsControlsAndAnEmptyCarSetShowsNothing) {
    HudRig r;
    r.ui->ChangeToDriveMode(true);
    EXPECT_FALSE(r.stick->activeSelf());
    r.ui->ChangeToDriveMode(false);
    EXPECT_TRUE(r.stick->activeSelf());
}

// The third value is one float step above 1 and still has to match 1, so exact equality would not
// do. The last one, -0.5, has the size of the positive value but the wrong sign, and gives false.
TEST(UIManager, FloatBoolAndBoolFloatChooseByValue) {
    struct Case {
        float value, positive, negative;
        bool want;
    } cases[] = {{0.5f, 0.5f, 0, true}, {0, 0.5f, 0, false}, {1.0f + 1e-7f, 1, 0, true}, {-0.5f, 0.5f, 0, false}};
    for (auto& c : cases) EXPECT_EQ(UIManager::FloatBool(c.value, c.positive, c.negative), c.want) << c.value;
    EXPECT_EQ(UIManager::BoolFloat(true, 2, 3), 2);
    EXPECT_EQ(UIManager::BoolFloat(false, 2, 3), 3);
}

TEST(UIManager, JoinsTheInitListWhenTheSceneCreatesItBeforeTheGameManager) {
    gamecore_test::GameRig r;
    UIManager* ui = nullptr;
    game::GameManager* gm = nullptr;
    {
        auto loading = r.world.DeferActivation();  // as a scene load does: every object first, then Awake
        ui = r.world.CreateGameObject("HUD")->AddComponent<UIManager>();
        gm = r.world.CreateGameObject("GameManager")->AddComponent<game::GameManager>();
    }
    // The deferral guard has gone out of scope, so both objects are awake, though no frame has
    // run. One entry in each list shows that the manager joined once even though it was created
    // first.
    EXPECT_EQ(gm->m_InitAllBehavior.size(), 1u);
    EXPECT_EQ(gm->m_TickUpdate.size(), 1u);
    r.Frame();
    EXPECT_EQ(ui->gameManager.get(), gm);
}

TEST(UIManager, WithoutInitFromGameManagerItInitialisesItselfOnItsFirstFrame) {
    gamecore_test::GameRig r;
    auto* gm = r.world.CreateGameObject("GameManager")->AddComponent<game::GameManager>();
    auto* go = r.world.CreateGameObject("HUD");
    go->SetActive(false);
    auto* ui = go->AddComponent<UIManager>();
    // Has to be set before the object is activated, because joining the init list happens on
    // waking. The list is then still null, not just empty.
    ui->InitFromGameManager = false;
    go->SetActive(true);
    EXPECT_TRUE(gm->m_InitAllBehavior.isNull());
    r.Frame();
    EXPECT_EQ(ui->gameManager.get(), gm);
}

// Both tweens sit on the same object and differ by id. Auto play is off for both, so a playing
// tween can only have been started by ChangeHint.
TEST(UIManager, ChangeHintWritesTheLineAndReplaysTheOpenTweenOnly) {
    HudRig r;
    auto* panel = r.world.CreateGameObject("HintPanel");
    auto* open = panel->AddComponent<TweenAnimation>();
    open->id = "Open";
    open->autoPlay = false;
    auto* close = panel->AddComponent<TweenAnimation>();
    close->id = "Close";
    close->autoPlay = false;
    auto* hint = r.world.CreateGameObject("Hint")->AddComponent<Text>();
    r.ui->HintPanel = open;
    r.ui->HintTxt = hint;
    r.Frame();
    r.ui->ChangeHint("Find the elephants");
    EXPECT_EQ(hint->text, "Find the elephants");
    EXPECT_TRUE(open->isPlaying());
    EXPECT_FALSE(close->isPlaying());
}
