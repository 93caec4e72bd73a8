/*
 * Keeps a list of banners by name and runs down a load timer for each. RequestBanner adds an
 * entry, Update marks it loaded or drops it, and RemoveBanner erases it. Events go out after the
 * list has changed.
 */
#include "engine/platform/banners.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine::platform {

HouseBannerNetwork::~HouseBannerNetwork() {
    // The hook holds this object's pointer, so it must go first, while the world still exists.
    if (world_) world_->RemoveHook(hook_);
}

void HouseBannerNetwork::Attach(World& world) {
    if (world_) world_->RemoveHook(hook_);
    world_ = &world;
    hook_ = world.AddHook(Phase::Input, 101, [this] { Update(world_->time().unscaledDeltaTime()); });
}

// Also finds banners still loading. The pointer goes into banners_, so use it before the list next
// changes.
const HouseBannerNetwork::Banner* HouseBannerNetwork::Find(const std::string& name) const {
    for (auto& b : banners_)
        if (b.request.name == name) return &b;
    return nullptr;
}

void HouseBannerNetwork::RequestBanner(const BannerRequest& request) {
    // The replaced banner gets no Removed event, and the new one starts its delay afresh.
    std::erase_if(banners_, [&](const Banner& b) { return b.request.name == request.name; });
    banners_.push_back({request, false, settings_.bannerLoadDelay});
    handlers_.Call(BannerEvent{BannerEvent::Requested, request.name});
    if (settings_.bannerLoadDelay <= 0) Update(0);
}

void HouseBannerNetwork::RemoveBanner(const std::string& name) {
    const size_t before = banners_.size();
    std::erase_if(banners_, [&](const Banner& b) { return b.request.name == name; });
    if (banners_.size() != before) handlers_.Call(BannerEvent{BannerEvent::Removed, name});
}

void HouseBannerNetwork::Update(float realDt) {
    std::vector<BannerEvent> events;
    for (auto it = banners_.begin(); it != banners_.end();) {
        // Loaded banners skip the countdown. A delay of 1 with 0.25 s frames loads on the fourth.
        if (it->loaded || (it->remaining -= realDt) > 0) {
            ++it;
            continue;
        }
        if (settings_.failBanners) {
            events.push_back({BannerEvent::LoadFailed, it->request.name});
            it = banners_.erase(it);
        } else {
            it->loaded = true;
            events.push_back({BannerEvent::Loaded, it->request.name});
            ++it;
        }
    }
    // Handlers may request or remove banners; they run once the list is settled.
    for (auto& e : events) handlers_.Call(e);
}

}  // namespace engine::platform
