/*
 * Exercises the platform services without a real device or ad network: house ads, banners, native
 * dialogs, the promotion page, settings files and local notifications. The ad and banner tests
 * move time on by hand with Update, and one test lets a world's steps do it. Listeners collect
 * events into vectors, which are then compared with the full expected sequence, so an extra or
 * misplaced event fails a test as surely as a missing one. Tests that read JSON share one registry
 * of platform types and take their files from the content folder or from a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "engine/platform/banners.h"
#include "engine/platform/device.h"
#include "engine/platform/native_dialog.h"
#include "engine/platform/notifications.h"
#include "engine/platform/promotion.h"
#include "engine/platform/register.h"
#include "engine/platform/settings_file.h"
#include "engine/reflect/registry.h"
#include "temp_folder.h"

using namespace engine::platform;
using engine::reflect::Registry;

namespace {

// Built on first use and shared by the tests that read settings. The registry is allocated and
// kept for the whole run, so no destructor runs for it at exit while something may still refer to
// it.
const Registry& PlatformRegistry() {
    static Registry* r = [] {
        auto* reg = new Registry();
        RegisterPlatformTypes(*reg);
        return reg;
    }();
    return *r;
}

// WK_CONTENT overrides the folder, which lets the tests run against content stored elsewhere.
// Without it the path is built at compile time from WK_TEST_DIR by joining string literals.
std::string ContentDir() {
    const char* c = std::getenv("WK_CONTENT");
    return c ? c : WK_TEST_DIR "/../content";
}

// Stands in for the UI: keeps the card open until the test closes it.
struct CardPresenter : AdPresenter {
    // Holds the answer callback that HouseAds passes in. Calling it with true reports a watched ad
    // and with false a skipped one, so the test chooses the moment and the result.
    std::function<void(bool)> done;
    AdKind kind{};
    // Starts at -1, a value no real countdown has, so a card that was never presented can't be
    // mistaken for one with a countdown of 0.
    float countdown = -1;
    void Present(AdKind k, float c, std::function<void(bool)> d) override {
        kind = k;
        countdown = c;
        done = std::move(d);
    }
};

}  // namespace

TEST(HouseAds, BecomeReadyAfterTheDelayAndReloadAfterEachShow) {
    AdsSettings s;
    s.loadDelay = 1.0f;
    HouseAds ads(s);
    std::vector<AdEvent> events;
    ads.AddListener([&](const AdEvent& e) { events.push_back(e); });
    // A new HouseAds is already loading both kinds, so no Load call is needed before the first
    // Update.
    EXPECT_EQ(ads.state(AdKind::Interstitial), AdState::Loading);
    EXPECT_FALSE(ads.Show(AdKind::Interstitial, {})) << "nothing to show while loading";
    ads.Update(0.6f);
    EXPECT_FALSE(ads.IsReady(AdKind::Interstitial));
    // Time adds up over calls: 0.6 is short of the 1.0 second delay, while 0.6 + 0.6 = 1.2 is past
    // it.
    ads.Update(0.6f);
    EXPECT_TRUE(ads.IsReady(AdKind::Interstitial));
    EXPECT_TRUE(ads.IsReady(AdKind::Rewarded));

    int closed = 0, rewarded = 0;
    // The first callback runs when the card closes and the second when a reward is earned. Both
    // have run by the time Show returns here, because no presenter is set.
    EXPECT_TRUE(ads.Show(AdKind::Interstitial, {[&] { ++closed; }, [&] { ++rewarded; }}));
    EXPECT_EQ(closed, 1) << "without a presenter the card closes at once";
    EXPECT_EQ(rewarded, 0) << "interstitials pay nothing";
    EXPECT_EQ(ads.state(AdKind::Interstitial), AdState::Loading);
    EXPECT_TRUE(ads.Show(AdKind::Rewarded, {[&] { ++closed; }, [&] { ++rewarded; }}));
    EXPECT_EQ(rewarded, 1);

    std::vector<AdEvent::What> whats;
    for (auto& e : events) whats.push_back(e.what);
    using W = AdEvent;
    // The two Loaded events are the two ad kinds finishing their first load. No Requested comes
    // before them, since that load was under way before the listener was added. After that each
    // show ends with Closed and then Requested for the reload, and Rewarded comes before Closed.
    EXPECT_EQ(whats, (std::vector<AdEvent::What>{W::Loaded, W::Loaded, W::Shown, W::Closed, W::Requested, W::Shown,
                                                 W::Rewarded, W::Closed, W::Requested}));
}

TEST(HouseAds, APresenterDecidesWhetherTheRewardIsEarned) {
    AdsSettings s;
    // With no delay the ad is ready without an Update, so Show can be called straight after
    // construction.
    s.loadDelay = 0;
    s.rewardedCountdown = 5;
    HouseAds ads(s);
    CardPresenter card;
    ads.SetPresenter(&card);
    int closed = 0, rewarded = 0;
    ASSERT_TRUE(ads.Show(AdKind::Rewarded, {[&] { ++closed; }, [&] { ++rewarded; }}));
    EXPECT_EQ(card.kind, AdKind::Rewarded);
    EXPECT_FLOAT_EQ(card.countdown, 5);
    EXPECT_EQ(ads.state(AdKind::Rewarded), AdState::Showing);
    EXPECT_FALSE(ads.Show(AdKind::Rewarded, {})) << "one card at a time";
    card.done(false);  // closed before the countdown ran out
    card.done(true);   // a second answer is ignored
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 0);
}

TEST(HouseAds, FailingLoadsNeverBecomeReadyAndCanBeRetried) {
    AdsSettings s;
    s.loadDelay = 0.5f;
    s.failLoads = true;
    HouseAds ads(s);
    ads.Update(1);
    EXPECT_EQ(ads.state(AdKind::Interstitial), AdState::Failed);
    EXPECT_FALSE(ads.Show(AdKind::Interstitial, {}));
    // The flag has to be cleared before Load, so that the new attempt is the one that succeeds
    // when Update(1) passes the 0.5 second delay.
    ads.SetFailLoads(false);
    ads.Load(AdKind::Interstitial);
    ads.Update(1);
    EXPECT_TRUE(ads.IsReady(AdKind::Interstitial));
}

TEST(HouseAds, AttachedAdsLoadInRealTimeEvenWhenTheGameIsPaused) {
    engine::World world;
    AdsSettings s;
    s.loadDelay = 0.05f;
    auto& ads = world.Emplace<HouseAds>(s);
    ads.Attach(world);
    world.time().SetTimeScale(0);
    // Five steps of 1/60 second make about 0.083 seconds of real time, past the 0.05 delay, while
    // scaled time stands still at time scale 0. Nothing calls Update here: Attach is what ties the
    // ads to the world's steps.
    for (int i = 0; i < 5; ++i) world.Step(1.0 / 60);
    EXPECT_TRUE(ads.IsReady(AdKind::Interstitial));
}

TEST(Banners, LoadedAndFailedEventsReachTheHandlers) {
    AdsSettings s;
    s.bannerLoadDelay = 0.5f;
    HouseBannerNetwork net(s);
    // Names are copied into strings, so the record doesn't depend on the event or the banner still
    // existing later.
    std::vector<std::pair<BannerEvent::What, std::string>> seen;
    net.AddHandler([&](const BannerEvent& e) { seen.emplace_back(e.what, e.name); });
    net.RequestBanner({"defaultBanner", 290, 240, BannerPosition::MiddleLeft, 0, 0});
    ASSERT_NE(net.Find("defaultBanner"), nullptr);
    EXPECT_FALSE(net.Find("defaultBanner")->loaded);
    net.Update(0.6f);
    EXPECT_TRUE(net.Find("defaultBanner")->loaded);
    EXPECT_EQ(net.Find("defaultBanner")->request.width, 290);
    net.RemoveBanner("defaultBanner");
    // Removing a name that is no longer there is harmless and silent: the expected sequence below
    // holds a single Removed event.
    net.RemoveBanner("defaultBanner");
    EXPECT_TRUE(net.banners().empty());

    net.SetFailLoads(true);
    net.RequestBanner({"top", 320, 50, BannerPosition::TopCenter, 0, 0});
    net.Update(1);
    // A banner that fails to load is dropped from the network rather than kept as not loaded, so
    // Find returns null for it.
    EXPECT_EQ(net.Find("top"), nullptr);
    using E = BannerEvent;
    EXPECT_EQ(seen, (std::vector<std::pair<E::What, std::string>>{{E::Requested, "defaultBanner"},
                                                                  {E::Loaded, "defaultBanner"},
                                                                  {E::Removed, "defaultBanner"},
                                                                  {E::Requested, "top"},
                                                                  {E::LoadFailed, "top"}}));
}

TEST(Banners, AHandlerMayReplaceAFailedBannerWhileHandling) {
    AdsSettings s;
    s.bannerLoadDelay = 0;
    s.failBanners = true;
    HouseBannerNetwork net(s);
    net.AddHandler([&](const BannerEvent& e) {
        if (e.what == BannerEvent::LoadFailed) {
            // The flag is cleared before the new request. With a zero delay the load is settled
            // inside RequestBanner, so a fallback requested while loads still fail would fail too
            // and bring this handler back in. The network must also cope with its banner list
            // changing while it is still reporting the failure.
            net.SetFailLoads(false);
            net.RequestBanner({"fallback", 320, 50, BannerPosition::BottomCenter, 0, 0});
        }
    });
    net.RequestBanner({"defaultBanner", 290, 240, BannerPosition::MiddleLeft, 0, 0});
    ASSERT_NE(net.Find("fallback"), nullptr);
    EXPECT_TRUE(net.Find("fallback")->loaded);
}

TEST(NativeDialog, OneAtATimeAndYesOpensTheLink) {
    Device device;
    device.SetHeadless(true);
    std::vector<std::string> links;
    device.AddLinkListener([&](const LinkEvent& e) { links.push_back(e.url); });
    NativeDialog dialogs(&device);
    std::vector<std::string> trace;
    dialogs.AddListener([&](const DialogEvent& e) {
        trace.push_back((e.what == DialogEvent::Shown ? "shown " : "answered ") + e.title);
    });
    std::vector<DialogChoice> answers;
    dialogs.Show({"Rate us", "Enjoying the zoo?", "Rate", "Later", "market://details?id=x"},
                 [&](DialogChoice c) { answers.push_back(c); });
    // The first dialog is still open, so this one waits its turn. Answering the first opens it at
    // once, which is why open() below already returns "Second".
    dialogs.Show({"Second", "", "Yes", "No", ""}, [&](DialogChoice c) { answers.push_back(c); });
    ASSERT_NE(dialogs.open(), nullptr);
    EXPECT_EQ(dialogs.open()->title, "Rate us");
    EXPECT_TRUE(dialogs.Answer(DialogChoice::Yes));
    EXPECT_EQ(dialogs.open()->title, "Second");
    EXPECT_TRUE(dialogs.Answer(DialogChoice::No));
    // With nothing open and nothing waiting, Answer returns false and runs no callback.
    EXPECT_FALSE(dialogs.Answer(DialogChoice::No));
    EXPECT_EQ(answers, (std::vector<DialogChoice>{DialogChoice::Yes, DialogChoice::No}));
    EXPECT_EQ(links, std::vector<std::string>{"market://details?id=x"});
    // The answer to one dialog is reported before the next is shown, so a listener never sees two
    // dialogs open together.
    EXPECT_EQ(trace, (std::vector<std::string>{"shown Rate us", "answered Rate us", "shown Second", "answered Second"}));
}

TEST(PromotionPage, FillsFromContentAndTurnsOnEachRefresh) {
    PromotionPage page(PromotionPage::FromFile(ContentDir() + "/settings/promotion.json", PlatformRegistry()));
    // Turning the list can only be seen with two items or more, as a single item would stay
    // current after a refresh.
    ASSERT_GE(page.items().size(), 2u);
    // Taken as a copy, because Refresh changes the item list and a reference into it could dangle
    // or show another title.
    const std::string first = page.current()->title;
    EXPECT_FALSE(page.current()->url.empty());
    ASSERT_TRUE(page.Refresh());
    EXPECT_NE(page.current()->title, first);
    // The item that was current goes to the end of the list: A, B, C becomes B, C, A.
    EXPECT_EQ(page.items().back().title, first);
}

TEST(PromotionPage, ABrokenSourceKeepsTheItemsItHad) {
    TempFolder dir;
    const std::string path = dir / "promotion.json";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the page reads it.
    std::ofstream(path) << R"({"type":"PromotionSettings","items":[{"title":"A","icon":"","url":"https://a.example"}]})";
    PromotionPage page(PromotionPage::FromFile(path, PlatformRegistry()));
    ASSERT_EQ(page.items().size(), 1u);
    // The number 7 where a string belongs makes the read fail. Refresh then returns false, and
    // item "A" from the first read stays.
    std::ofstream(path) << R"({"type":"PromotionSettings","items":[{"title":7}]})";
    EXPECT_FALSE(page.Refresh());
    EXPECT_EQ(page.items().at(0).title, "A");
}

TEST(SettingsFiles, EveryShippedSettingsFileReads) {
    for (const char* name : {"analytics", "ads", "device", "promotion"}) {
        std::string err;
        auto a = ReadSettingsFile(ContentDir() + "/settings/" + name + ".json", PlatformRegistry(), err);
        EXPECT_NE(a, nullptr) << err;
    }
    std::string err;
    auto device = ReadSettingsFileAs<DeviceSettings>(ContentDir() + "/settings/device.json", PlatformRegistry(), err);
    ASSERT_NE(device, nullptr) << err;
    Device d;
    d.Apply(*device);
    EXPECT_EQ(d.qualityLevels().size(), device->qualityLevels.size());
    // The link is checked after Apply, against the policy the device holds once the shipped
    // settings are in place.
    EXPECT_EQ(CheckLink("amzn://apps/android?p=org.wildkeep.game", d.linkPolicy()).kind, LinkKind::Store);
}

TEST(SettingsFiles, ErrorsNameTheFileAndTheField) {
    TempFolder dir;
    // Each pair holds the text of a file and a word its error must contain. List positions count
    // from 0, so the second promotion item is reported as items[1].title.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"type":"AdsSettings","loadDelay":"soon"})", "loadDelay"},
        {R"({"type":"AdsSettings","loadDelai":2})", "loadDelai"},
        {R"({"type":"PromotionSettings","items":[{"title":"a"},{"title":3}]})", "items[1].title"},
        {R"({"type":"Nope"})", "Nope"},
        {R"({"loadDelay":2})", "type"},
        {R"([1,2)", "JSON"},
    };
    for (auto& [text, mention] : cases) {
        // The same file is used for each case. Opening an ofstream truncates it, so nothing of a
        // longer earlier text remains.
        const std::string path = dir / "s.json";
        std::ofstream(path) << text;
        std::string err;
        EXPECT_EQ(ReadSettingsFile(path, PlatformRegistry(), err), nullptr) << text;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_NE(err.find(mention), std::string::npos) << err;
    }
}

TEST(LocalNotifications, AreTracedOnly) {
    LocalNotifications n;
    std::vector<std::string> seen;
    n.AddListener([&](const NotificationEvent& e) { seen.push_back(e.title); });
    // The event arrives during Schedule itself. No time passes in this test, although the
    // notification is set for 3600 seconds ahead.
    n.Schedule("The elephants miss you", "Come back to the zoo", 3600);
    EXPECT_EQ(seen, std::vector<std::string>{"The elephants miss you"});
}
