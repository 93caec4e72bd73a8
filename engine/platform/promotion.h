#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/listeners.h"
#include "engine/reflect/asset.h"
#include "engine/reflect/registry.h"

namespace engine::platform {

struct PromotionItem {
    std::string title;
    std::string icon;  // sprite path under content/
    std::string url;   // store page it leads to
};

// content/settings/promotion.json
struct PromotionSettings : Asset {
    std::vector<PromotionItem> items;
};

// The more-apps page: items from the content, refreshed on request. Each refresh reloads the source and
// turns the list by one, so a promotion slot shows the next item.
class PromotionPage : public Service {
public:
    using Source = std::function<bool(std::vector<PromotionItem>& items, std::string& error)>;
    explicit PromotionPage(Source source) : source_(std::move(source)) { Refresh(); }
    // Reads the items from a settings file through the registry.
    static Source FromFile(std::string path, const reflect::Registry& registry = reflect::Registry::Default());

    // False (items kept, a warning logged) when the source cannot be read.
    bool Refresh();
    const std::vector<PromotionItem>& items() const { return items_; }
    const PromotionItem* current() const { return items_.empty() ? nullptr : &items_.front(); }
    int refreshes() const { return refreshes_; }

    int AddListener(Listeners<const std::vector<PromotionItem>&>::Fn fn) { return listeners_.Add(std::move(fn)); }
    void RemoveListener(int id) { listeners_.Remove(id); }

private:
    Source source_;
    std::vector<PromotionItem> items_;
    size_t turn_ = 0;
    int refreshes_ = 0;
    Listeners<const std::vector<PromotionItem>&> listeners_;
};

}  // namespace engine::platform
