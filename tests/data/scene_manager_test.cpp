/*
 * Exercises the life of scenes in a world: loading them alone or on top of others, preparing them
 * over several frames, unloading them and releasing assets that have lost their holders. Each test
 * builds its own world on the shared fixture content, loads a scene by name and judges the outcome
 * by which objects the world can still find. Some effects need a frame to pass, so tests of
 * asynchronous loads, delayed calls and freed memory step the world between an action and its
 * check.
 */
#include <gtest/gtest.h>

#include "beacon.h"
#include "engine/data/assets.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"

using namespace engine;
using namespace engine::data;
using namespace fixture;

namespace {

// Ties a world to the scene manager installed into it. The types are registered before the data is
// installed, and scenes is a borrowed pointer that is not deleted here.
struct Game {
    World world;
    SceneManager* scenes = nullptr;
    Game() {
        RegisterFixtureTypes();
        scenes = &InstallData(world, FixtureContent());
    }
    // One step of a 60 Hz game; asynchronous loads and delayed calls move forward through these
    // steps.
    void Frame() { world.Step(1.0 / 60); }
};

}  // namespace

TEST(SceneManager, SingleLoadKeepsOnlyObjectsMarkedDontDestroyOnLoad) {
    Game g;
    g.scenes->Load("Main");
    GameObject* player = g.world.Find("Player");
    // Has to be called before the next Load, which clears out the objects that are not marked.
    g.scenes->DontDestroyOnLoad(*player);
    Scene* level = g.scenes->Load("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(g.scenes->activeScene(), level);
    EXPECT_EQ(level->buildIndex(), 1);
    // The same address means that the player was carried over, not built again.
    EXPECT_EQ(g.world.Find("Player"), player);
    EXPECT_NE(g.world.Find("Player/Hand"), nullptr);  // children go with their root
    EXPECT_EQ(g.world.Find("Gate"), nullptr);
    EXPECT_EQ(g.scenes->GetSceneByName("Main"), nullptr);
    EXPECT_NE(g.world.Find("LevelRoot"), nullptr);
}

TEST(SceneManager, AdditiveLoadKeepsTheLoadedScenes) {
    Game g;
    Scene* main = g.scenes->Load("Main");
    Scene* level = g.scenes->Load("Level", LoadSceneMode::Additive);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(g.scenes->activeScene(), main);
    EXPECT_NE(g.world.Find("Gate"), nullptr);
    EXPECT_NE(g.world.Find("LevelRoot"), nullptr);
    // Removes just the added scene by name: LevelRoot goes while Gate, which came with Main,
    // stays.
    EXPECT_TRUE(g.scenes->Unload("Level"));
    EXPECT_EQ(g.world.Find("LevelRoot"), nullptr);
    EXPECT_NE(g.world.Find("Gate"), nullptr);
    // Neither name is loaded at this point, so the index does not depend on loaded scenes; an
    // unknown name gives -1.
    EXPECT_EQ(g.scenes->BuildIndexOf("Empty"), 2);
    EXPECT_EQ(g.scenes->BuildIndexOf("Nowhere"), -1);
}

TEST(SceneManager, AMissingSceneLeavesTheCurrentOneAlone) {
    Game g;
    g.scenes->Load("Main");
    Log::SetEnabled(false);
    EXPECT_EQ(g.scenes->Load("Nowhere"), nullptr);
    // Joined to the scenes folder, this name would lead back to the existing Main file, so null
    // means that the name was refused, not that a file was absent.
    EXPECT_EQ(g.scenes->Load("../scenes/Main"), nullptr);  // names stay inside the content folder
    // A failing asynchronous load still hands back an operation; the failure shows on it after a
    // frame.
    auto op = g.scenes->LoadAsync("Nowhere");
    g.Frame();
    Log::SetEnabled(true);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_NE(g.world.Find("Player"), nullptr);
}

TEST(SceneManager, AsyncProgressStopsAtNinetyUntilTheSceneActivatesAtTheEndOfAFrame) {
    Game g;
    g.scenes->Load("Level");
    auto op = g.scenes->LoadAsync("Main");
    EXPECT_FLOAT_EQ(op->progress(), 0);
    float last = 0;
    int frames = 0;
    bool sawNinety = false;
    // The limit of 20 frames turns a load that never finishes into a failed assertion below
    // instead of a hang.
    while (!op->isDone() && frames < 20) {
        g.Frame();
        ++frames;
        // The frame that finishes the load also swaps the scenes and sets progress to 1, so the
        // checks for the waiting phase must not run after it.
        if (op->isDone()) break;
        EXPECT_GE(op->progress(), last);
        EXPECT_LE(op->progress(), 0.9f);
        sawNinety |= op->progress() == 0.9f;
        last = op->progress();
        EXPECT_NE(g.world.Find("LevelRoot"), nullptr) << "the old scene runs while the new one is prepared";
        EXPECT_EQ(g.world.Find("Player"), nullptr);
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(sawNinety);
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_NE(op->scene(), nullptr);
    EXPECT_NE(g.world.Find("Player"), nullptr);
    EXPECT_EQ(g.world.Find("LevelRoot"), nullptr);
}

TEST(SceneManager, AsyncLoadWaitsWhileActivationIsHeld) {
    Game g;
    auto op = g.scenes->LoadAsync("Level", LoadSceneMode::Additive);
    // Set before the first frame, so the load cannot activate early. Ten frames then leave it at
    // 0.9, and one frame after the release is enough to finish.
    op->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) g.Frame();
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    op->allowSceneActivation = true;
    g.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(g.world.Find("LevelRoot"), nullptr);
}

TEST(SceneManager, InvokeOnALoadedComponentRunsAfterItsDelayInScaledTime) {
    Game g;
    g.scenes->Load("Level");
    Beacon* b = g.world.Find("LevelRoot")->GetComponent<Beacon>();
    // Each frame of 1/60 s now adds 1/120 s of scaled time, so a delay of 1 s takes about 120
    // frames instead of 60.
    g.world.time().SetTimeScale(0.5f);
    b->Invoke("Hit", 1.0f);
    for (int i = 0; i < 110; ++i) g.Frame();  // 1.83 s real, 0.92 s scaled
    EXPECT_EQ(b->hits, 0);
    for (int i = 0; i < 10; ++i) g.Frame();  // past 1 s scaled
    EXPECT_EQ(b->hits, 1);
}

TEST(SceneManager, ResourcesInstantiateNamesTheCloneAfterThePrefab) {
    Game g;
    g.scenes->Load("Empty");
    GameObject* ban = Resources::Instantiate(g.world, "Ban");
    ASSERT_NE(ban, nullptr);
    EXPECT_EQ(ban->name(), "Ban(Clone)");
    EXPECT_EQ(g.world.Find("Ban(Clone)"), ban);
    // Inactive children count too: the second one is switched off and still reachable through
    // GetChild(1), which this check guards.
    ASSERT_EQ(ban->transform().childCount(), 2u);
    EXPECT_FALSE(ban->transform().GetChild(1)->gameObject().activeSelf());
    Beacon* b = ban->GetComponent<Beacon>();
    EXPECT_EQ(b->label, "strip");
    EXPECT_FLOAT_EQ(b->powerAtAwake, 1);  // awake on return
    EXPECT_EQ(ban->scene(), g.scenes->activeScene());
    Log::SetEnabled(false);
    EXPECT_EQ(Resources::Instantiate(g.world, "Nope"), nullptr);
    Log::SetEnabled(true);
}

TEST(SceneManager, UnloadUnusedAssetsDropsOnlyWhatNothingHolds) {
    Game g;
    Assets& assets = *g.world.Get<Assets>();
    g.scenes->Load("Main");
    EXPECT_TRUE(assets.IsLoaded("@settings/beacon_a"));
    EXPECT_EQ(g.scenes->UnloadUnusedAssets(), 1u);  // the Door prefab: its instances do not hold it
    EXPECT_TRUE(assets.IsLoaded("@settings/beacon_b"));  // held through beacon_a
    EXPECT_TRUE(assets.IsLoaded("@prefabs/Ban"));        // held by a field
    g.scenes->Load("Level");
    g.Frame();  // the old scene's memory goes at the end of the frame
    // beacon_a was what held beacon_b, yet both are gone after this one call, so a single pass has
    // to release whole chains.
    EXPECT_EQ(g.scenes->UnloadUnusedAssets(), 3u);
    EXPECT_FALSE(assets.IsLoaded("@settings/beacon_a"));
    EXPECT_FALSE(assets.IsLoaded("@settings/beacon_b"));
    g.scenes->Quit();
    EXPECT_TRUE(g.scenes->quitRequested());
}
