/*
 * Adds and removes the components of one callback list. Each component stores its own index in
 * slots_, so removal needs no search; it empties the entry, and Compact later closes the gaps in
 * order and renumbers the rest.
 */
#include "engine/core/callback_list.h"

#include "engine/core/component.h"

namespace engine {

void CallbackList::Add(Component* c) {
    if (c->slots_[slot_] >= 0) return;
    c->slots_[slot_] = int32_t(items_.size());
    items_.push_back(c);
}

void CallbackList::Remove(Component* c) {
    const int32_t i = c->slots_[slot_];
    if (i < 0) return;
    items_[size_t(i)] = nullptr;
    c->slots_[slot_] = -1;
    ++holes_;  // compacted before or after the next walk, so removal stays O(1)
}

void CallbackList::Compact() {
    size_t out = 0;
    for (auto* c : items_) {
        if (!c) continue;
        c->slots_[slot_] = int32_t(out);
        items_[out++] = c;
    }
    items_.resize(out);
    holes_ = 0;
}

}  // namespace engine
