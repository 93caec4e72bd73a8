#pragma once
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/platform/listeners.h"

namespace engine::platform {

enum class BannerPosition { TopLeft, TopCenter, TopRight, MiddleLeft, Center, MiddleRight, BottomLeft, BottomCenter, BottomRight };

struct BannerRequest {
    std::string name;
    int width = 320, height = 50;
    BannerPosition position = BannerPosition::BottomCenter;
    int offsetX = 0, offsetY = 0;
};

struct BannerEvent {
    enum What { Requested, Loaded, LoadFailed, Removed } what = Requested;
    std::string name;
};

// The banner network as the game sees it: banners by name, and handlers for their events.
class BannerNetwork {
public:
    virtual ~BannerNetwork() = default;
    // A request under a name already in use replaces that banner.
    virtual void RequestBanner(const BannerRequest& request) = 0;
    virtual void RemoveBanner(const std::string& name) = 0;
    virtual int AddHandler(Listeners<BannerEvent>::Fn fn) = 0;
    virtual void RemoveHandler(int id) = 0;
};

// Banners of our own: loaded (or failed) a configurable delay after the request; the loaded ones are
// listed for the UI to draw.
class HouseBannerNetwork : public Service, public BannerNetwork {
public:
    explicit HouseBannerNetwork(AdsSettings settings = {}) : settings_(std::move(settings)) {}
    ~HouseBannerNetwork() override;

    void RequestBanner(const BannerRequest& request) override;
    void RemoveBanner(const std::string& name) override;
    int AddHandler(Listeners<BannerEvent>::Fn fn) override { return handlers_.Add(std::move(fn)); }
    void RemoveHandler(int id) override { handlers_.Remove(id); }

    void Update(float realDt);
    void Attach(World& world);
    void SetFailLoads(bool fail) { settings_.failBanners = fail; }

    struct Banner {
        BannerRequest request;
        bool loaded = false;
        float remaining = 0;
    };
    const std::vector<Banner>& banners() const { return banners_; }
    const Banner* Find(const std::string& name) const;

private:
    AdsSettings settings_;
    std::vector<Banner> banners_;
    Listeners<BannerEvent> handlers_;
    World* world_ = nullptr;
    int hook_ = 0;
};

}  // namespace engine::platform
