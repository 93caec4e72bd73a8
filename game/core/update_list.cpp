/*
 * Stores callbacks in a shared vector that is copied before a change if a walk still holds it.
 * Invoke takes such a hold, which lets callbacks add or remove entries while it iterates.
 */
#include "game/core/update_list.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace game {

UpdateList::Items& UpdateList::Writable() {
    if (!items_) {
        items_ = std::make_shared<Items>();
    } else if (items_.use_count() > 1) {
        // A use count above one means a walk is reading this vector, so the edit goes to a copy.
        items_ = std::make_shared<Items>(*items_);
    }
    return *items_;
}

void UpdateList::Add(const BoundCallback& cb) { Writable().push_back(cb); }

bool UpdateList::Remove(const BoundCallback& cb) {
    if (!items_) return false;
    auto it = std::find(items_->rbegin(), items_->rend(), cb);
    if (it == items_->rend()) return false;
    // An index survives the copy Writable may make, whereas an iterator would not. Removing A from
    // A, B, A gives 3 - 1 = 2, the last entry.
    const auto index = std::distance(items_->begin(), it.base()) - 1;
    Items& w = Writable();
    w.erase(w.begin() + index);
    if (w.empty()) items_.reset();
    return true;
}

void UpdateList::Invoke() const {
    if (!items_) return;
    const std::shared_ptr<Items> snapshot = items_;
    // one failing participant must not starve the rest, as with the engine's own per-component calls
    for (const BoundCallback& cb : *snapshot) {
        try {
            cb();
        } catch (const std::exception& e) {
            engine::Log::Error(engine::Str("update dispatch: ", e.what()));
        }
    }
}

size_t UpdateList::Count(const BoundCallback& cb) const {
    return items_ ? size_t(std::count(items_->begin(), items_->end(), cb)) : 0;
}

}  // namespace game
