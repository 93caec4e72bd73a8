/*
 * Checks how the stored level number picks one level object, how that object opens, completes or
 * fails, and when an ad request follows. Each test builds a fresh world through a rig, writes
 * preferences, calls the manager, a level or the ad helper directly, and runs frames where delays
 * have to elapse. Results are read back from active flags, stored preferences, recorded screen
 * views and counters raised by listeners. The stored level has to be written before Init or
 * NextActivity, because those calls pick the row.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/platform/ads.h"
#include "game/core/activity.h"
#include "game/core/activity_manager.h"
#include "game/core/adds_calling.h"
#include "game/core/game_manager.h"
#include "game/frontend/pref_keys.h"
#include "rig.h"

using namespace engine;
using game::Activity;
using game::ActivityManager;
namespace PrefKeys = game::PrefKeys;

namespace {

// Rows are keyed 0 to rows - 1 and acts keeps the same order, so acts[i] belongs to stored level i
// until a test edits a LevelIndex. The member initialisers can use world because the base is
// constructed first.
struct LevelRig : gamecore_test::GameRig {
    game::GameManager* gm = world.CreateGameObject("GameManager")->AddComponent<game::GameManager>();
    ActivityManager* manager = world.CreateGameObject("Levels")->AddComponent<ActivityManager>();
    std::vector<Activity*> acts;
    int opened = 0;

    explicit LevelRig(int rows, float delay = 0) {
        for (int i = 0; i < rows; ++i) {
            auto* go = world.CreateGameObject("Level" + std::to_string(i));
            auto* a = go->AddComponent<Activity>();
            a->OnInitDelayTimer = delay;
            // The listener captures this, so the rig has to stay where it was built.
            a->OnInit.AddListener(go, "count", [this] { ++opened; });
            manager->Activity.push_back({i, a});
            acts.push_back(a);
        }
    }
    size_t Views(const std::string& s) const { return std::count(screenViews.begin(), screenViews.end(), s); }
};

}  // namespace

TEST(Activity, HidesItselfOnCreation) {
    LevelRig r(2);
    for (auto* a : r.acts) EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(ActivityManager::Instance(r.world), r.manager);
}

TEST(ActivityManager, SwitchesOnOnlyTheRowOfTheStoredLevel) {
    LevelRig r(4);
    r.acts[0]->gameObject().SetActive(true);  // on before: must go off
    r.SetPref(PrefKeys::Activity, 3);
    r.manager->Init();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.acts[size_t(i)]->gameObject().activeSelf(), i == 3) << i;
    EXPECT_EQ(r.manager->currentActivity.get(), r.acts[3]);
    EXPECT_EQ(r.Views("Level3 Activity Start"), 1u);
}

// With nothing stored Init takes row 0. With 7 stored no row matches: row 0 goes off, yet
// currentActivity still points to it, so a set pointer does not prove that its level is on.
TEST(ActivityManager, NoMatchingRowKeepsThePreviousActivityAndRunsNothing) {
    LevelRig r(2);
    r.manager->Init();
    r.SetPref(PrefKeys::Activity, 7);
    r.manager->NextActivity();
    EXPECT_FALSE(r.acts[0]->gameObject().activeSelf());
    EXPECT_EQ(r.manager->currentActivity.get(), r.acts[0]);
}

TEST(ActivityManager, DuplicateLevelIndexFirstRowWins) {
    LevelRig r(2);
    r.manager->Activity[1].LevelIndex = 0;
    r.manager->Init();
    EXPECT_TRUE(r.acts[0]->gameObject().activeSelf());
    EXPECT_FALSE(r.acts[1]->gameObject().activeSelf());
}

TEST(ActivityManager, SecondInitRunsTheStartAgain) {
    LevelRig r(1);
    r.manager->Init();
    // These frames let the opening list run before Init is called again, so the two openings are
    // counted separately.
    r.Frames(2);
    r.manager->Init();
    r.Frames(2);
    EXPECT_EQ(r.Views("Level0 Activity Start"), 2u);
    EXPECT_EQ(r.opened, 2);
}

// The unlock rises only when the played level equals it: 2/2 gives 3 and 0/0 gives 1, while a
// replay (1/2) and a level beyond it (5/2) both leave 2. A plain "at least" test would break the
// last case.
TEST(ActivityManager, UnlockOnlyFromTheNewestLevel) {
    struct Case {
        int activity, unlock, want;
    } cases[] = {{2, 2, 3}, {1, 2, 2}, {0, 0, 1}, {5, 2, 2}};
    for (auto& c : cases) {
        LevelRig r(0);
        r.SetPref(PrefKeys::Activity, c.activity);
        r.SetPref(PrefKeys::UnlockLevel, c.unlock);
        r.manager->NexActivityUnlock();
        EXPECT_EQ(r.Pref(PrefKeys::UnlockLevel), c.want) << c.activity << "/" << c.unlock;
    }
    LevelRig r(0);
    r.SetPref(PrefKeys::Activity, 4);
    // Next adds one to the stored level, 4 to 5, even though this rig has no row for either.
    r.manager->Next();
    EXPECT_EQ(r.Pref(PrefKeys::Activity), 5);
}

TEST(Activity, OpeningDelayAndDelayedCompletionHoldAtTimeScaleZero) {
    LevelRig r(1, 0.5f);
    int completed = 0;
    r.acts[0]->OnComplete.AddListener(&r, "done", [&] { ++completed; });
    r.manager->Init();
    // The pause comes after Init, so it has to hold an opening wait that has already begun as well
    // as the completion wait started next.
    r.manager->timescale(0);
    r.acts[0]->ActivityComplete(0.2f);
    r.Frames(120);
    EXPECT_EQ(r.opened, 0);
    EXPECT_EQ(completed, 0);
    r.manager->timescale(1);
    // Enough frames for both the 0.5 s opening delay and the 0.2 s completion delay, whose
    // remaining time resumes once the scale is back at 1.
    r.Frames(40);
    EXPECT_EQ(r.opened, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(r.Views("Level0 Activity Completed"), 1u);
}

// Each delayed request keeps its own wait: the 0.3 s one neither replaces the 0.1 s one nor is
// swallowed because the level has already completed.
TEST(Activity, SeveralDelayedCompletionsEachCompleteAgain) {
    LevelRig r(1);
    int completed = 0;
    r.acts[0]->OnComplete.AddListener(&r, "done", [&] { ++completed; });
    r.manager->Init();
    r.acts[0]->ActivityComplete(0.1f);
    r.acts[0]->ActivityComplete(0.3f);
    r.Frames(30);
    EXPECT_EQ(completed, 2);
}

TEST(Activity, SwitchingTheObjectOffCancelsItsWaits) {
    LevelRig r(1, 0.2f);
    r.manager->Init();
    r.acts[0]->ActivityComplete(0.1f);
    // Both waits are pending here, 0.2 s for the opening and 0.1 s for the completion, and neither
    // may fire afterwards.
    r.acts[0]->gameObject().SetActive(false);
    r.Frames(30);
    EXPECT_EQ(r.opened, 0);
    EXPECT_EQ(r.Views("Level0 Activity Completed"), 0u);
}

TEST(Activity, CompletionRequestsAnAdOnlyThroughTheManager) {
    // the interstitial request alternates on "Hi_Ads": each request flips it
    LevelRig direct(1);
    direct.manager->Init();
    direct.acts[0]->ActivityComplete();
    EXPECT_EQ(direct.Pref(PrefKeys::Hi_Ads), 0);
    // A final value of 0 could also come from two flips, so the write log is searched as well.
    // rfind with position 0 is a "starts with" test.
    EXPECT_TRUE(std::none_of(direct.prefWrites.begin(), direct.prefWrites.end(),
                             [](const std::string& w) { return w.rfind("Hi_Ads", 0) == 0; }));

    LevelRig managed(1);
    managed.manager->Init();
    managed.manager->CurrentActivityComplete();
    EXPECT_EQ(managed.Pref(PrefKeys::Hi_Ads), 1);
    EXPECT_EQ(managed.Views("Level0 Activity Completed"), 1u);
}

TEST(Activity, FailureReportsThenRunsItsList) {
    LevelRig r(1);
    std::vector<std::string> order;
    // The last screen view is read inside the listener, so the recorded text proves that the
    // report was made before the list ran.
    r.acts[0]->OnFailed.AddListener(&r, "failed",
                                    [&] { order.push_back("OnFailed:" + r.screenViews.back()); });
    r.manager->Init();
    r.manager->CurrentActivityFailed();
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "OnFailed:Level0 Activity Failed");
    EXPECT_EQ(r.Pref(PrefKeys::Hi_Ads), 1);
}

TEST(ActivityManager, RequestsWithoutACurrentActivityDoNothing) {
    LevelRig r(0);
    r.manager->CurrentActivityComplete();
    r.manager->CurrentActivityFailed();
    EXPECT_TRUE(r.screenViews.empty());
    EXPECT_EQ(r.Pref(PrefKeys::Hi_Ads), 0);
}

TEST(AddsCalling, EverySecondInterstitialRequestIsShownAndFailuresOnlyLog) {
    gamecore_test::GameRig r;
    r.SetPref(PrefKeys::Show_Ads, 1);
    for (int i = 0; i < 4; ++i) game::AddsCalling::Show_Ads(r.world);
    // no ad network is attached, so each shown request reports its failure
    EXPECT_EQ(std::count(r.screenViews.begin(), r.screenViews.end(), "Ads_Failed"), 2);
    r.SetPref(PrefKeys::adspur, 1);
    // Starting from 1 shows that the flip to 0 still takes place with adspur set, although no
    // further failure is reported.
    r.SetPref(PrefKeys::Hi_Ads, 1);
    game::AddsCalling::Show_Ads(r.world);
    EXPECT_EQ(std::count(r.screenViews.begin(), r.screenViews.end(), "Ads_Failed"), 2);  // ads off
    EXPECT_EQ(r.Pref(PrefKeys::Hi_Ads), 0);

    // No expectations follow for this world: the calls pass by returning without an exception or a
    // crash.
    World bare;  // no analytics client and no store: nothing escapes
    game::AddsCalling::Show_Rating(bare);
    game::GameManager* gm = bare.CreateGameObject("GM")->AddComponent<game::GameManager>();
    gm->GoogleAnalytic("In Level");
    gm->ShowAdds();
    gm->RewardedAds();
    gm->RateUs();
}

TEST(AddsCalling, ShowsALoadedInterstitialOrFallsBackToTheRewardedOne) {
    gamecore_test::GameRig r;
    r.SetPref(PrefKeys::Show_Ads, 1);
    engine::platform::AdsSettings settings;
    settings.loadDelay = 0.1f;
    auto& ads = r.world.Emplace<engine::platform::HouseAds>(settings);
    std::vector<engine::platform::AdKind> shown;
    ads.AddListener([&](const engine::platform::AdEvent& e) {
        if (e.what == engine::platform::AdEvent::Shown) shown.push_back(e.kind);
    });
    // One second is well past the 0.1 s load delay, so both kinds of ad are ready before the first
    // request.
    ads.Update(1);
    // Unlike Show_Ads, which shows on every second request, both direct calls in this test lead to
    // an ad.
    game::AddsCalling::Hi_Ads(r.world);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], engine::platform::AdKind::Interstitial);
    EXPECT_TRUE(r.screenViews.empty());

    // the interstitial is used up: the rewarded one stands in, and the miss is still reported
    game::AddsCalling::Hi_Ads(r.world);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], engine::platform::AdKind::Rewarded);
    EXPECT_EQ(r.screenViews, (std::vector<std::string>{"Ads_Failed"}));
}
