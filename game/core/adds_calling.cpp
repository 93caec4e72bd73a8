#include "game/core/adds_calling.h"

#include "engine/trace/trace.h"
#include "game/core/prefs.h"
#include "game/frontend/pref_keys.h"

namespace game {

namespace {
// The trace stands in for the platform's ad and analytics clients until they are attached; it is
// also where a tester reads what the game asked of them.
void Emit(engine::World& w, const std::string& kind, const engine::Trace::Fields& f) {
    if (auto* t = w.Get<engine::Trace>()) t->Emit(kind, f);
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

void AddsCalling::Hi_Ads(engine::World& w) {
    if (Prefs::Get(w, PrefKeys::adspur) != 0 || Prefs::Get(w, PrefKeys::AmazonAds) != 0 ||
        Prefs::Get(w, PrefKeys::Show_Ads) != 1)
        return;
    Emit(w, "ad", {{"format", "interstitial"}});
}

void AddsCalling::Show_Rewarded_Ads(engine::World& w) {
    if (Prefs::Get(w, PrefKeys::AmazonAds) != 0) return;
    Emit(w, "ad", {{"format", "rewarded"}});
}

void AddsCalling::Show_Rating(engine::World& w) {
    Emit(w, "link", {{"target", "store"}});
    ScreenView(w, "RU");
}

void AddsCalling::ScreenView(engine::World& w, const std::string& name) {
    Emit(w, "screen_view", {{"name", name}});
}

}  // namespace game
