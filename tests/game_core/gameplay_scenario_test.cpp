#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/activity_manager.h"
#include "game/core/ui_manager.h"
#include "game/frontend/pref_keys.h"
#include "rig.h"

using namespace engine;
namespace PrefKeys = game::PrefKeys;

// The fixture's gameplay scene, played headless: the level's opening walks the player into the feeding
// zone, the action button appears, a press completes the level, the panel's next button loads the next.
TEST(GameplayScenario, EnterTheVolumePressTheActionButtonCompleteAndGoToTheNextLevel) {
    gamecore_test::GameRig r;
    r.SetPref(PrefKeys::TotalLevels, 2);
    ASSERT_NE(r.scenes->Load("Gameplay"), nullptr);
    EXPECT_TRUE(r.scenes->lastErrors().empty());
    r.Frame();

    GameObject* player = r.world.Find("Player");
    auto* ui = game::UIManager::Instance(r.world);
    ASSERT_TRUE(player && ui && ui->ActionButton && ui->MissionRewardTxt && ui->NextLevelBtn);
    Button* action = ui->ActionButton.get();
    EXPECT_EQ(r.screenViews, (std::vector<std::string>{"Feed Elephants Activity Start"}));
    EXPECT_NEAR(player->transform().position().z, -4, 1e-4);  // placed by the activity
    EXPECT_FALSE(action->gameObject().activeSelf());

    ASSERT_TRUE(r.FramesUntil([&] { return action->gameObject().activeInHierarchy(); }));
    EXPECT_GT(player->transform().position().z, -1.5f);  // it took walking to the zone's edge
    action->Click();
    r.Frame();

    Text* reward = ui->MissionRewardTxt.get();
    EXPECT_TRUE(reward->gameObject().activeInHierarchy());
    EXPECT_EQ(reward->text, "X100");
    EXPECT_FALSE(action->gameObject().activeSelf());
    EXPECT_EQ(r.screenViews,
              (std::vector<std::string>{"Feed Elephants Activity Start", "Feed Elephants Activity Completed"}));
    EXPECT_NE(std::find(r.prefWrites.begin(), r.prefWrites.end(), "UnlockLevel=1"), r.prefWrites.end());
    EXPECT_TRUE(ui->isFocus);

    ui->NextLevelBtn->Click();
    EXPECT_EQ(r.Pref(PrefKeys::Activity), 1);
    ASSERT_TRUE(r.FramesUntil([&] { return r.screenViews.size() == 3; }));
    EXPECT_EQ(r.screenViews.back(), "Wash Rhinos Activity Start");
    EXPECT_EQ(r.world.activeScene()->name(), "Gameplay");
    ASSERT_NE(r.world.Find("Player"), nullptr);
    EXPECT_EQ(r.world.Find("Player")->transform().position().z, -6);  // the second level places nobody
}
