#include <gtest/gtest.h>

#include "beacon.h"
#include "engine/data/assets.h"
#include "engine/data/scene_manager.h"

using namespace engine;
using namespace engine::data;
using namespace fixture;

namespace {

struct Loaded {
    World world;
    SceneManager* scenes = nullptr;
    Loaded() {
        RegisterFixtureTypes();
        scenes = &InstallData(world, FixtureContent());
    }
    Beacon* BeaconOf(const std::string& path) {
        GameObject* go = world.Find(path);
        return go ? go->GetComponent<Beacon>() : nullptr;
    }
};

}  // namespace

TEST(SceneLoad, ReadsObjectsComponentsAndReferencesOfAFile) {
    Loaded l;
    ASSERT_NE(l.scenes->Load("Main"), nullptr);
    EXPECT_TRUE(l.scenes->lastErrors().empty()) << l.scenes->lastErrors()[0].ToString();

    GameObject* player = l.world.Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->layer(), 8);  // by name from layers.json
    EXPECT_NEAR(player->transform().position().z, 3, 1e-5);
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(player->transform().localScale().x, 2, 1e-6);
    GameObject* hand = l.world.Find("Player/Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->layer(), 4);
    // child position is local to its parent: scaled by 2 and turned 90 degrees
    EXPECT_NEAR(hand->transform().position().y, 4, 1e-4);

    Beacon* b = player->GetComponent<Beacon>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->power, 4.5f);
    EXPECT_EQ(b->count, 3);
    EXPECT_EQ(b->label, "hi");
    EXPECT_EQ(b->mode, Mode::Blink);
    EXPECT_FLOAT_EQ(b->tint.g, 0);
    ASSERT_EQ(b->spans.size(), 1u);
    EXPECT_FLOAT_EQ(b->spans[0].max, 2);
    EXPECT_EQ(b->partner.get(), l.world.Find("Lamp"));
    EXPECT_EQ(b->gate.get(), l.world.Find("Gate")->GetComponent<Gate>());
    ASSERT_NE(b->settings, nullptr);
    EXPECT_FLOAT_EQ(b->settings->range, 12);
    ASSERT_NE(b->settings->fallback, nullptr);
    EXPECT_FLOAT_EQ(b->settings->fallback->range, 3);
    EXPECT_EQ(b->settings, l.BeaconOf("Lamp")->settings);  // loaded once, shared
    ASSERT_NE(b->spawn, nullptr);
    EXPECT_EQ(b->OnFire.entries().size(), 5u);
}

TEST(SceneLoad, AwakeRunsOnlyAfterEveryFieldAndReferenceIsSet) {
    Loaded l;
    l.scenes->Load("Main");
    Beacon* b = l.BeaconOf("Player");
    EXPECT_FLOAT_EQ(b->powerAtAwake, 4.5f);
    EXPECT_TRUE(b->partnerAtAwake);  // #lamp comes later in the file
    // inactive objects and disabled components load but do not wake
    GameObject* shelf = nullptr;
    l.world.ForEachObject([&](GameObject& go) {
        if (go.name() == "Shelf") shelf = &go;
    });
    ASSERT_NE(shelf, nullptr);
    EXPECT_FALSE(shelf->activeSelf());
    EXPECT_FALSE(shelf->GetComponent<Beacon>()->enabled());
    EXPECT_FLOAT_EQ(shelf->GetComponent<Beacon>()->powerAtAwake, -1);
}

TEST(SceneLoad, AuthoredEventListCallsItsTargetsInOrder) {
    Loaded l;
    l.scenes->Load("Main");
    Calls().clear();
    l.BeaconOf("Player")->Fire();
    // the disabled SetLabel entry is skipped; SetActive reaches the object itself
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Gate.Open", "Lamp.Aim Player", "Lamp.SetMode"}));
    EXPECT_EQ(l.world.Find("Lamp"), nullptr);  // switched off by the last entry
}

TEST(SceneLoad, PrefabInstancesTakeTheirOverrides) {
    Loaded l;
    l.scenes->Load("Main");
    GameObject* door = l.world.Find("Front Door");
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(door->transform().position().x, 5, 1e-6);
    Beacon* outer = door->GetComponent<Beacon>();
    EXPECT_FLOAT_EQ(outer->power, 7);           // overridden
    EXPECT_FLOAT_EQ(outer->powerAtAwake, 7);    // before Awake
    Beacon* knob = l.BeaconOf("Front Door/Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_FLOAT_EQ(knob->power, 3);                        // prefab value kept
    EXPECT_EQ(knob->partner.get(), l.world.Find("Player"));  // override refers to the scene's ids
    EXPECT_EQ(outer->partner.get(), &knob->gameObject());  // the prefab's own #knob
    // the prefab's own event list targets the instance, not the prefab file
    Calls().clear();
    outer->Fire();
    EXPECT_TRUE(door->GetComponent<Gate>()->open);
}
