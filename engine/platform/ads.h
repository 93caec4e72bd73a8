#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/listeners.h"
#include "engine/reflect/asset.h"

namespace engine::platform {

enum class AdKind { Interstitial, Rewarded, Banner };
enum class AdState { Idle, Loading, Ready, Failed, Showing };
const char* AdKindName(AdKind k);

// content/settings/ads.json: how the local ad services behave.
struct AdsSettings : Asset {
    float loadDelay = 2;           // seconds until a full-screen ad is ready
    bool failLoads = false;        // every full-screen load fails (tests, ad-free checks)
    float rewardedCountdown = 5;   // seconds the rewarded card runs before it pays
    float bannerLoadDelay = 1;
    bool failBanners = false;
};

struct AdEvent {
    enum What { Requested, Loaded, LoadFailed, Shown, Closed, Rewarded } what = Requested;
    AdKind kind = AdKind::Interstitial;
    std::string name;  // banners
};

struct AdCallbacks {
    std::function<void()> onClosed;
    std::function<void()> onRewarded;
};

// Draws a full-screen card (the UI implements it): a close button, and for rewarded ads a countdown of
// countdownSeconds. Calls done once when the card closes, watched = the countdown ran out first.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void Present(AdKind kind, float countdownSeconds, std::function<void(bool watched)> done) = 0;
};

// The ad-mediation service as the game sees it: load state per full-screen kind, and show.
class AdService {
public:
    virtual ~AdService() = default;
    virtual AdState state(AdKind kind) const = 0;
    bool IsReady(AdKind kind) const { return state(kind) == AdState::Ready; }
    virtual void Load(AdKind kind) = 0;
    // False when no ad of that kind is ready; else the callbacks run when the card closes.
    virtual bool Show(AdKind kind, AdCallbacks callbacks) = 0;
};

// House ads: cards of our own, ready a configurable delay (real time) after a load, loaded again after
// each show. Without a presenter (headless) a shown card closes at once, watched.
class HouseAds : public Service, public AdService {
public:
    explicit HouseAds(AdsSettings settings = {}, bool loadNow = true);
    ~HouseAds() override;

    AdState state(AdKind kind) const override;
    void Load(AdKind kind) override;
    bool Show(AdKind kind, AdCallbacks callbacks) override;

    // Advances the load timers; Attach does it every frame with the unscaled frame time.
    void Update(float realDt);
    void Attach(World& world);
    void SetPresenter(AdPresenter* p) { presenter_ = p; }
    void SetFailLoads(bool fail) { settings_.failLoads = fail; }
    const AdsSettings& settings() const { return settings_; }

    int AddListener(Listeners<AdEvent>::Fn fn) { return listeners_.Add(std::move(fn)); }
    void RemoveListener(int id) { listeners_.Remove(id); }

private:
    struct Slot {
        AdState state = AdState::Idle;
        float remaining = 0;
    };
    Slot& slot(AdKind k) { return slots_[k == AdKind::Rewarded ? 1 : 0]; }
    const Slot& slot(AdKind k) const { return slots_[k == AdKind::Rewarded ? 1 : 0]; }
    void Finish(AdKind kind, bool watched, const AdCallbacks& cb);

    AdsSettings settings_;
    std::array<Slot, 2> slots_;
    AdPresenter* presenter_ = nullptr;
    World* world_ = nullptr;
    int hook_ = 0;
    Listeners<AdEvent> listeners_;
};

}  // namespace engine::platform
