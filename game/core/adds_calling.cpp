/*
 * Picks a full-screen ad to show and reports a missed first choice as an analytics screen view.
 * Show_Ads passes alternate requests to Hi_Ads, which tries an interstitial, then a rewarded ad,
 * then the in-house card; Show_Rewarded_Ads swaps the first two. The alternation flag and the
 * advertising keys live in Prefs, so the calls share state only through that store.
 */
#include "game/core/adds_calling.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "game/core/prefs.h"
#include "game/frontend/pref_keys.h"

namespace game {

namespace {
// The screen views the ad calls send themselves: a failure there is only logged.
void Report(engine::World& w, const std::string& name) {
    try {
        AddsCalling::ScreenView(w, name);
    } catch (const std::exception&) {
        engine::Log::Info("Analytic Error");
    }
}
}  // namespace

void AddsCalling::Show_Ads(engine::World& w) {
    // From a stored 0 the first call only sets 1; the second shows an ad and returns to 0, even
    // when Hi_Ads declined.
    const int flag = Prefs::Get(w, PrefKeys::Hi_Ads);
    if (flag == 0) {
        Prefs::Set(w, PrefKeys::Hi_Ads, 1);
    } else if (flag == 1) {
        Hi_Ads(w);
        Prefs::Set(w, PrefKeys::Hi_Ads, 0);
    }
}

namespace {

bool ShowIfReady(engine::World& w, engine::platform::AdKind kind) {
    auto* ads = w.Get<engine::platform::HouseAds>();
    // A missing service, an ad that is not ready and a failed Show all give false, so callers
    // simply try the next kind.
    return ads && ads->IsReady(kind) && ads->Show(kind, {});
}

// The in-house full-screen card: three levels down the first-child chain of "Big(Clone)".
void OpenInHouseCard(engine::World& w) {
    engine::GameObject* big = w.Find("Big(Clone)");
    engine::Transform* t = big ? &big->transform() : nullptr;
    // The null test ends the walk early when the chain is shorter than three levels.
    for (int i = 0; i < 3 && t; ++i) t = t->GetChild(0);
    if (t) t->gameObject().SetActive(true);
}

}  // namespace

void AddsCalling::Hi_Ads(engine::World& w) {
    using engine::platform::AdKind;
    // Needs adspur and AmazonAds at 0 and Show_Ads at exactly 1; otherwise nothing is shown or
    // reported.
    if (Prefs::Get(w, PrefKeys::adspur) != 0 || Prefs::Get(w, PrefKeys::AmazonAds) != 0 ||
        Prefs::Get(w, PrefKeys::Show_Ads) != 1)
        return;
    if (ShowIfReady(w, AdKind::Interstitial)) return;
    if (!ShowIfReady(w, AdKind::Rewarded)) OpenInHouseCard(w);
    // Reached whenever the interstitial was not shown, even if the rewarded ad took its place.
    Report(w, "Ads_Failed");
}

void AddsCalling::Show_Rewarded_Ads(engine::World& w) {
    using engine::platform::AdKind;
    // Only AmazonAds blocks this path; adspur and Show_Ads are not consulted.
    if (Prefs::Get(w, PrefKeys::AmazonAds) != 0) return;
    if (ShowIfReady(w, AdKind::Rewarded)) return;
    if (!ShowIfReady(w, AdKind::Interstitial)) OpenInHouseCard(w);
    Report(w, "Rewarded_Failed");
}

void AddsCalling::Show_Rating(engine::World& w) {
    Report(w, "RU");
}

void AddsCalling::ScreenView(engine::World& w, const std::string& name) {
    auto* client = w.Get<engine::platform::AnalyticsClient>();
    if (!client) throw std::runtime_error("no analytics client");
    client->ScreenView(name);
}

}  // namespace game
