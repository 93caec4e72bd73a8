/*
 * Reparents a tagged visitor and then fires the event list, so handlers see the new parent.
 */
#include "game/core/make_child_event.h"

#include "engine/core/transform.h"

namespace game {

void MakeChildEvent::OnTriggerEnter(engine::Collider& other) {
    // A copy, because handlers may change TriggerTags while the loop runs; two matching tags fire
    // twice.
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!CheckTags(other, tag)) continue;
        other.transform().SetParent(&transform(), true);
        OnTriggerEnterEvent.Invoke();
    }
}

void MakeChildEvent::OnTriggerExit(engine::Collider& other) {
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!CheckTags(other, tag)) continue;
        other.transform().SetParent(nullptr, true);
        OnTriggerExitEvent.Invoke();
    }
}

}  // namespace game
