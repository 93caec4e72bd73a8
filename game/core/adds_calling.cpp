#include "game/core/adds_calling.h"

#include <stdexcept>

#include "engine/core/log.h"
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
    const int flag = Prefs::Get(w, PrefKeys::Hi_Ads);
    if (flag == 0) {
        Prefs::Set(w, PrefKeys::Hi_Ads, 1);
    } else if (flag == 1) {
        Hi_Ads(w);
        Prefs::Set(w, PrefKeys::Hi_Ads, 0);
    }
}

// No ad network is attached to the game yet, so no interstitial or rewarded ad is ever ready and the
// request ends in its failure report.
void AddsCalling::Hi_Ads(engine::World& w) {
    if (Prefs::Get(w, PrefKeys::adspur) != 0 || Prefs::Get(w, PrefKeys::AmazonAds) != 0 ||
        Prefs::Get(w, PrefKeys::Show_Ads) != 1)
        return;
    Report(w, "Ads_Failed");
}

void AddsCalling::Show_Rewarded_Ads(engine::World& w) {
    if (Prefs::Get(w, PrefKeys::AmazonAds) != 0) return;
    Report(w, "Rewarded_Failed");
}

void AddsCalling::Show_Rating(engine::World& w) { Report(w, "RU"); }

void AddsCalling::ScreenView(engine::World& w, const std::string& name) {
    auto* client = w.Get<engine::platform::AnalyticsClient>();
    if (!client) throw std::runtime_error("no analytics client");
    client->ScreenView(name);
}

}  // namespace game
