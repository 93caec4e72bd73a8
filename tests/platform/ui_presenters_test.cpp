/*
 * Checks the cards that show ads and dialogs in the game's UI, from the service call through to
 * the player's press. A Stage puts the services and their presenters into a UI world. A test then
 * asks a service to show something, steps the world, presses a button on the card and checks both
 * the callback counts and that the card is gone. The main rule under test is that one show gives
 * one answer, however it is closed.
 */
#include <gtest/gtest.h>

#include "../ui/ui_fixture.h"
#include "engine/core/game_object.h"
#include "engine/platform/ui_presenters.h"
#include "engine/ui/button.h"
#include "engine/ui/modal_cards.h"

using namespace engine;
using namespace engine::platform;

namespace {

// Members are initialised in the order they are declared, so presenters must stay last:
// InstallUIPresenters runs on a world that already holds the ads and the dialog service. The
// references point to objects made through the world by Emplace, so they are only good while the
// Stage lives.
struct Stage : test::UIWorld {
    HouseAds& ads;
    NativeDialog& dialog;
    UIPresenters& presenters;
    Stage(AdsSettings s = Settings())
        : ads(world.Emplace<HouseAds>(s)), dialog(world.Emplace<NativeDialog>()), presenters(InstallUIPresenters(world)) {
        ads.Attach(world);
    }
    static AdsSettings Settings() {
        AdsSettings s;
        // No load delay, so a test can call Show on a new Stage without first waiting for an ad.
        s.loadDelay = 0;
        s.rewardedCountdown = 3;
        return s;
    }
    // Taps the middle of an active object by name, as a player would.
    bool TapOn(const char* name) {
        // False means that no such object was found, which the tests use to show that a card has
        // gone. Layout runs before the rectangle is read, because a card made since the last
        // layout would not have its final place on screen yet.
        GameObject* go = world.Find(name);
        if (!go) return false;
        ui.Layout();
        Tap(go->GetComponent<RectTransform>()->screenRect().center());
        return true;
    }
    void RunFor(double seconds) {
        // Counts 60 steps to a second. Rounding keeps a product that lands just below a whole
        // number from losing a step: 2.5 seconds gives 150 steps and 0.6 gives 36.
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) Step();
    }
};

}  // namespace

TEST(UIPresenters, TheInterstitialCardShowsAndItsCloseButtonClosesItOnce) {
    Stage s;
    int closed = 0, rewarded = 0;
    ASSERT_TRUE(s.ads.Show(AdKind::Interstitial, {[&] { ++closed; }, [&] { ++rewarded; }}));
    s.Step();
    ASSERT_NE(s.presenters.adCard(), nullptr);
    EXPECT_EQ(s.ads.state(AdKind::Interstitial), AdState::Showing);
    // the card covers the screen: a press anywhere lands on it
    EXPECT_EQ(s.ui.RaycastTop({5, 5})->name(), "Backdrop");
    ASSERT_TRUE(s.TapOn("AdCloseButton"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 0);
    // The card can't be found as soon as the tap returns, without another step, so a second tap
    // has nothing to hit.
    EXPECT_EQ(s.world.Find("InterstitialAdCard"), nullptr);
    EXPECT_FALSE(s.TapOn("AdCloseButton"));
    s.Step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(s.ads.state(AdKind::Interstitial), AdState::Ready);  // loaded again for the next show
}

TEST(UIPresenters, TheRewardedCardPaysOnlyWhenItsCountdownRunsOut) {
    {
        Stage s;
        int closed = 0, rewarded = 0;
        ASSERT_TRUE(s.ads.Show(AdKind::Rewarded, {[&] { ++closed; }, [&] { ++rewarded; }}));
        // One second of the three-second countdown, so the close button counts as a skip.
        s.RunFor(1);
        ASSERT_TRUE(s.TapOn("AdCloseButton"));  // skipped before the end: no reward
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(rewarded, 0);
    }
    {
        Stage s;
        int closed = 0, rewarded = 0;
        ASSERT_TRUE(s.ads.Show(AdKind::Rewarded, {[&] { ++closed; }, [&] { ++rewarded; }}));
        s.world.time().SetTimeScale(0);  // a paused game still counts down in real time
        s.RunFor(2.5);
        GameObject* countdown = s.world.Find("RewardedAdCard/Panel/Countdown");
        ASSERT_NE(countdown, nullptr);
        // After 2.5 of 3 seconds half a second is left, and the label rounds it up to 1, so it
        // doesn't show 0 while the player still has to wait.
        EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward in 1");
        EXPECT_EQ(rewarded, 0);
        // Brings the total to 3.1 seconds, just past the countdown. The card then pays and closes
        // by itself, with no tap.
        s.RunFor(0.6);
        EXPECT_EQ(rewarded, 1);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(s.presenters.adCard(), nullptr);
        // A further second shows that a finished countdown doesn't pay again.
        s.RunFor(1);
        EXPECT_EQ(rewarded, 1);
    }
}

TEST(UIPresenters, TheDialogShowsItsTextAndEachButtonAnswersOnce) {
    struct Case {
        const char* button;
        DialogChoice choice;
    } cases[] = {{"DialogYesButton", DialogChoice::Yes}, {"DialogNoButton", DialogChoice::No}};
    for (auto& c : cases) {
        // A new Stage for each button, so no dialog or answer carries over from the case before.
        Stage s;
        std::vector<DialogChoice> got;
        s.dialog.Show({"Rate Wildkeep", "Enjoying the park?", "Sure", "Later", ""}, [&](DialogChoice ch) { got.push_back(ch); });
        s.Step();
        ASSERT_NE(s.presenters.dialogCard(), nullptr);
        EXPECT_EQ(s.world.Find("DialogCard/Panel/Title")->GetComponent<Text>()->text, "Rate Wildkeep");
        EXPECT_EQ(s.world.Find("DialogCard/Panel/DialogYesButton/Label")->GetComponent<Text>()->text, "Sure");
        GameObject* button = s.world.Find(std::string("DialogCard/Panel/") + c.button);
        ASSERT_NE(button, nullptr);
        // Clicks the component directly, because a tap looks its target up by name and would not
        // find it once the card has closed. The pointer is used again after the first click, so
        // the button has to outlive its card's closing until the frame is over.
        button->GetComponent<Button>()->Click();
        button->GetComponent<Button>()->Click();  // a second press in the same frame
        s.Step();
        EXPECT_EQ(got, std::vector<DialogChoice>{c.choice}) << c.button;
        EXPECT_EQ(s.dialog.open(), nullptr);
        EXPECT_EQ(s.world.Find("DialogCard"), nullptr);
    }
}

TEST(UIPresenters, DialogsAnsweredElsewhereTakeTheirCardAndTheNextOneShows) {
    Stage s;
    std::vector<std::string> answered;
    s.dialog.Show({"First", "", "Yes", "No", ""}, [&](DialogChoice) { answered.push_back("First"); });
    s.dialog.Show({"Second", "", "Yes", "No", ""}, [&](DialogChoice) { answered.push_back("Second"); });
    s.Step();
    // Answers through the service and not through the card, so the presenter has to notice that
    // its card is out of date and replace it with one for the second dialog.
    ASSERT_TRUE(s.dialog.Answer(DialogChoice::No));  // a script answers
    s.Step();
    ASSERT_NE(s.presenters.dialogCard(), nullptr);
    EXPECT_EQ(s.world.Find("DialogCard/Panel/Title")->GetComponent<Text>()->text, "Second");
    ASSERT_TRUE(s.TapOn("DialogYesButton"));
    EXPECT_EQ(answered, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(s.presenters.dialogCard(), nullptr);
}
