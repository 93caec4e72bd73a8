/*
 * Fetches the promotion items through a replaceable source function and publishes them to the
 * listeners. A failed fetch returns before items_ or turn_ is touched.
 */
#include "engine/platform/promotion.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/settings_file.h"

namespace engine::platform {

PromotionPage::Source PromotionPage::FromFile(std::string path, const reflect::Registry& registry) {
    // The registry is captured by reference and must outlive the returned source.
    return [path = std::move(path), &registry](std::vector<PromotionItem>& items, std::string& error) {
        auto s = ReadSettingsFileAs<PromotionSettings>(path, registry, error);
        if (!s) return false;
        items = s->items;
        return true;
    };
}

bool PromotionPage::Refresh() {
    std::vector<PromotionItem> fresh;
    std::string error;
    if (!source_ || !source_(fresh, error)) {
        Log::Warning("promotion page not refreshed: " + (error.empty() ? std::string("no source") : error));
        return false;
    }
    // With items A, B, C and turn_ at 1 the list becomes B, C, A; at 3 it is A, B, C again. The
    // empty test avoids a modulo by zero.
    if (!fresh.empty()) std::rotate(fresh.begin(), fresh.begin() + long(turn_ % fresh.size()), fresh.end());
    ++turn_;
    ++refreshes_;
    items_ = std::move(fresh);
    listeners_.Call(items_);
    return true;
}

}  // namespace engine::platform
