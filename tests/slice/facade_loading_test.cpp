/*
 * Drives the fixture scene "Gameplay" from its loading bar to a running level, then exercises the
 * panels and task line reached through InstanceManager. GameplayRig stores the level and
 * environment choice as preferences, loads the scene, and lets the tests step frames until the
 * environment has joined. Tests of the facade must wait for Loaded() first, because
 * InstanceManager::Instance is null until then. Screen objects are looked up by name, since many
 * of them are switched off when they are checked.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/activity_manager.h"
#include "game/core/environment_scene_load_manager.h"
#include "game/core/instance_manager.h"
#include "game/core/ui_manager.h"
#include "game/frontend/pref_keys.h"
#include "rig.h"

using namespace engine;
using game::EnvironmentSceneLoadManager;
using game::InstanceManager;
namespace PrefKeys = game::PrefKeys;

namespace {

// "Gameplay" of the fixtures; its loader brings in the environment on its first frame.
struct GameplayRig : slice_test::OwnRig {
    // Both preferences are written before the scene loads, so the loader finds them on its first
    // frame. The constructor steps no frame, which leaves a test free to change the world before
    // the loader runs.
    explicit GameplayRig(int level = 0, int environment = 0) {
        rig.prefs->SetInt(PrefKeys::Activity, level);
        rig.prefs->SetInt(PrefKeys::EnironmentIndex, environment);
        EXPECT_NE(rig.scenes->Load("Gameplay"), nullptr);
    }
    // Objects by name, switched off ones too (the world's search sees active objects only).
    GameObject* Find(const std::string& name) {
        // Searches every loaded scene in order and returns the first match, or null when no object
        // has the name.
        for (auto& s : rig.world.scenes())
            for (auto* root : s->rootObjects())
                if (auto* go = Below(root, name)) return go;
        return nullptr;
    }
    // Depth-first search that tests the object itself before its children, so a parent wins over a
    // descendant of the same name.
    static GameObject* Below(GameObject* go, const std::string& name) {
        if (go->name() == name) return go;
        for (size_t i = 0; i < go->transform().childCount(); ++i)
            if (auto* f = Below(&go->transform().GetChild(i)->gameObject(), name)) return f;
        return nullptr;
    }
    bool Loaded() {
        // Both conditions are needed: the facade must exist and the loading screen must be gone.
        // Without the first, a frame before the screen is shown could pass as loaded. FramesUntil
        // gives up after 600 frames, ten seconds of game time, and then returns false.
        return rig.FramesUntil([&] { return InstanceManager::Instance(rig.world) && !Find("Loading")->activeSelf(); });
    }
};

}  // namespace

TEST(EnvironmentLoading, TheBarShowsProgressOverNinetyTenthsAsAWholePercentage) {
    // The bar value is progress / 0.9 held between 0 and 1: 0.45 gives 0.5, 0.513 gives 0.57,
    // while 1 would give 1.11 and is cut to 100%, and -1 is raised to 0%.
    const std::pair<float, const char*> cases[] = {
        {0.45f, "50%"}, {0.f, "0%"}, {0.513f, "57%"}, {0.9f, "100%"}, {1.f, "100%"}, {-1.f, "0%"}};
    for (auto& [progress, text] : cases) {
        const float bar = EnvironmentSceneLoadManager::BarValue(progress);
        EXPECT_EQ(EnvironmentSceneLoadManager::PercentText(bar), text) << progress;
    }
    EXPECT_NEAR(EnvironmentSceneLoadManager::BarValue(0.45f), 0.5f, 1e-6);
}

TEST(EnvironmentLoading, TheEnvironmentJoinsGameplayBehindTheBarThenTheLevelStartsAndGetsTheCanvas) {
    GameplayRig g;
    auto& w = g.rig.world;
    g.rig.Frame();
    EXPECT_TRUE(g.Find("Loading")->activeSelf());  // shown from the loader's first frame
    auto* bar = g.Find("Bar")->GetComponent<Slider>();
    auto* percent = g.Find("Percent")->GetComponent<Text>();
    float lastBar = 0;
    std::string lastText;
    // The predicate also samples the bar on each frame while the screen is up, so a bar that moves
    // backwards fails here. The last percentage is kept for the checks after the screen has
    // closed.
    ASSERT_TRUE(g.rig.FramesUntil([&] {
        if (g.Find("Loading")->activeSelf()) {
            EXPECT_GE(bar->value, lastBar);
            lastBar = bar->value;
            lastText = percent->text;
        }
        return !g.Find("Loading")->activeSelf();
    }));
    EXPECT_FALSE(lastText.empty());
    EXPECT_EQ(lastText.back(), '%');
    ASSERT_NE(w.FindScene("Env"), nullptr);
    EXPECT_NE(w.FindScene("Gameplay"), nullptr);  // additive: nothing unloaded
    auto* facade = InstanceManager::Instance(w);
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(game::UIManager::Instance(w)->TimelineCanvas.get(), g.Find("Cutscenes"));
    EXPECT_TRUE(g.Find("First")->activeSelf());
    EXPECT_FALSE(g.Find("Last")->activeSelf());
    // The task line is typed out over about a second, so 1.1 seconds is enough for the whole text.
    g.rig.Seconds(1.1);
    EXPECT_EQ(facade->TaskText->text, "Report in");
    EXPECT_TRUE(facade->TaskText->gameObject().activeSelf());
}

TEST(EnvironmentLoading, TheLoaderSetsTimeScaleBackToOneFirst) {
    GameplayRig g;
    // Set before the first frame, so the loader itself has to restore the scale; if time stayed at
    // zero, the level would start frozen.
    g.rig.world.time().SetTimeScale(0);
    EXPECT_TRUE(g.Loaded());
    EXPECT_EQ(g.rig.world.time().timeScale(), 1);
}

TEST(EnvironmentLoading, ABadEnvironmentIndexOrSceneNameIsReportedAndStartsNoLevel) {
    {
        // Index 7 lies outside the three names, so the loader reports it once and the loading
        // screen is not left showing.
        GameplayRig g(0, 7);
        g.rig.Frames(5);
        EXPECT_EQ(g.rig.Logged("Loader: EnvironmentSceneLoadManager: environment index 7 is outside sceneName (3 names)"),
                  1);
        EXPECT_FALSE(g.Find("Loading")->activeSelf());
    }
    {
        // Index 2 is the last valid one, but its scene "Missing" cannot be loaded. This failure
        // comes after the loading screen was shown, and the screen stays up.
        GameplayRig g(0, 2);
        g.rig.Frames(5);
        EXPECT_EQ(g.rig.Logged("loading the environment Missing failed"), 1);
        EXPECT_TRUE(g.Find("Loading")->activeSelf());
    }
}

TEST(SceneFacade, ASecondTaskWithinASecondEmptiesTheLineAndTypesFromTheStart) {
    GameplayRig g;
    ASSERT_TRUE(g.Loaded());
    g.rig.Seconds(1.1);  // the level's own task line first
    auto* facade = InstanceManager::Instance(g.rig.world);
    Text* task = facade->TaskText.get();
    facade->ChangeTask("Feed the penguins");
    g.rig.Seconds(0.5);
    // The text has 17 characters typed over about one second, so half a second gives 8 of them,
    // "Feed the".
    EXPECT_EQ(task->text, "Feed the");  // about half typed
    facade->ChangeTask("Wash the elephant");
    EXPECT_EQ(task->text, "");
    // A quarter second types about 4 of the 17 new characters. The upper bound of 8 catches a
    // first typing run that is still adding letters or a new one that did not begin at zero.
    g.rig.Seconds(0.25);
    EXPECT_EQ(task->text.substr(0, 4), "Wash");
    EXPECT_LT(task->text.size(), 8u);
    g.rig.Seconds(0.8);
    EXPECT_EQ(task->text, "Wash the elephant");
}

TEST(SceneFacade, PauseHidesTheCutsceneCanvasWithoutStoppingTimeAndResumeShowsIt) {
    GameplayRig g;
    ASSERT_TRUE(g.Loaded());
    auto* facade = InstanceManager::Instance(g.rig.world);
    facade->Pause();
    EXPECT_TRUE(g.Find("PausePanel")->activeSelf());
    EXPECT_FALSE(g.Find("Cutscenes")->activeSelf());
    const double t = g.rig.world.time().time();
    g.rig.Frames(10);
    EXPECT_GT(g.rig.world.time().time(), t);
    game::UIManager::Instance(g.rig.world)->Resume();
    EXPECT_TRUE(g.Find("Cutscenes")->activeSelf());
}

TEST(SceneFacade, OnTheLastLevelTheCompletePanelOffersARandomLevelAndNoNext) {
    // Level 1 is the last one in the fixture's table, which is what swaps the next button for the
    // random one.
    GameplayRig g(1);
    ASSERT_TRUE(g.Loaded());
    g.rig.Frames(2);  // the level's OnInit calls LastLevel
    game::ActivityManager::Instance(g.rig.world)->CurrentActivityComplete();
    EXPECT_TRUE(g.Find("MissionCompletePanel")->activeSelf());
    // activeInHierarchy also takes the parents into account, so this tests what is really visible
    // once the panel is open.
    EXPECT_FALSE(g.Find("NextLevelBtn")->activeInHierarchy());
    EXPECT_TRUE(g.Find("RandomLevelBtn")->activeInHierarchy());
}

TEST(SceneFacade, ShowAdsAndShowRewardedDoNothingVisible) {
    GameplayRig g;
    ASSERT_TRUE(g.Loaded());
    auto* facade = InstanceManager::Instance(g.rig.world);
    // The log count is taken after loading, so the comparison covers just the two calls and the
    // frame after them.
    const size_t logs = g.rig.logs.size();
    facade->ShowAds();
    facade->ShowRewarded();
    g.rig.Frame();
    EXPECT_EQ(g.rig.logs.size(), logs);
    EXPECT_FALSE(g.Find("MissionCompletePanel")->activeSelf());
    EXPECT_FALSE(g.Find("PausePanel")->activeSelf());
}
