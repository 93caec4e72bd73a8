/*
 * Keeps two full-screen ad slots, each moving from idle through loading to ready and showing. Load
 * starts a slot's timer, Update ends it in ready or failed, Show passes the card to the presenter
 * or closes it at once, and Finish reports the result and loads again. A slot's state is set
 * before the event about it goes out, so listeners see the new state.
 */
#include "engine/platform/ads.h"

#include "engine/core/log.h"

namespace engine::platform {

const char* AdKindName(AdKind k) {
    switch (k) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Banner: return "banner";
    }
    return "?";
}

// These first loads run before a listener can be added, so their Requested events reach nobody.
HouseAds::HouseAds(AdsSettings settings, bool loadNow) : settings_(std::move(settings)) {
    if (loadNow) {
        Load(AdKind::Interstitial);
        Load(AdKind::Rewarded);
    }
}

HouseAds::~HouseAds() {
    if (world_) world_->RemoveHook(hook_);
}

void HouseAds::Attach(World& world) {
    // Drops the former hook first, or the timers would run down twice per frame.
    if (world_) world_->RemoveHook(hook_);
    world_ = &world;
    hook_ = world.AddHook(Phase::Input, 100, [this] { Update(world_->time().unscaledDeltaTime()); });
}

AdState HouseAds::state(AdKind kind) const {
    // slot() would map a banner to the interstitial's entry, so banners are turned away first.
    if (kind == AdKind::Banner) return AdState::Idle;
    return slot(kind).state;
}

void HouseAds::Load(AdKind kind) {
    if (kind == AdKind::Banner) return;
    Slot& s = slot(kind);
    // Only an idle or failed slot starts; a failed one stays so until Load is called again.
    if (s.state == AdState::Loading || s.state == AdState::Ready || s.state == AdState::Showing) return;
    s.state = AdState::Loading;
    s.remaining = settings_.loadDelay;
    listeners_.Call(AdEvent{AdEvent::Requested, kind, {}});
    // Without a delay the load ends inside this call; passing 0 takes no time off the other slot.
    if (s.remaining <= 0) Update(0);
}

void HouseAds::Update(float realDt) {
    for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded}) {
        Slot& s = slot(k);
        if (s.state != AdState::Loading) continue;
        s.remaining -= realDt;
        if (s.remaining > 0) continue;
        // Read when the timer ends, so SetFailLoads also decides loads already under way.
        s.state = settings_.failLoads ? AdState::Failed : AdState::Ready;
        listeners_.Call(AdEvent{settings_.failLoads ? AdEvent::LoadFailed : AdEvent::Loaded, k, {}});
    }
}

bool HouseAds::Show(AdKind kind, AdCallbacks callbacks) {
    if (kind == AdKind::Banner || slot(kind).state != AdState::Ready) return false;
    // Set before Present, because Finish ignores a slot that is not showing and the presenter may
    // answer at once.
    slot(kind).state = AdState::Showing;
    listeners_.Call(AdEvent{AdEvent::Shown, kind, {}});
    const float countdown = kind == AdKind::Rewarded ? settings_.rewardedCountdown : 0;
    if (presenter_) {
        presenter_->Present(kind, countdown, [this, kind, cb = std::move(callbacks)](bool watched) {
            Finish(kind, watched, cb);
        });
    } else {
        Log::Info(Str("house ", AdKindName(kind), " ad shown (no presenter: closed at once)"));
        Finish(kind, true, callbacks);
    }
    return true;
}

void HouseAds::Finish(AdKind kind, bool watched, const AdCallbacks& cb) {
    if (slot(kind).state != AdState::Showing) return;  // a presenter answering twice
    slot(kind).state = AdState::Idle;
    if (kind == AdKind::Rewarded && watched) {
        listeners_.Call(AdEvent{AdEvent::Rewarded, kind, {}});
        if (cb.onRewarded) cb.onRewarded();
    }
    listeners_.Call(AdEvent{AdEvent::Closed, kind, {}});
    if (cb.onClosed) cb.onClosed();
    Load(kind);
}

}  // namespace engine::platform
