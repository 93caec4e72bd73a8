#include "game/core/trigger_events.h"

#include "engine/core/game_object.h"

#include "engine/physics/vehicle.h"
#include "game/core/button_events_assign.h"
#include "game/core/conditional_trigger_events.h"
#include "game/core/game_manager.h"

namespace game {

void TriggerEvents::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Car")) {
        auto* gm = GameManager::Instance(world());
        if (gm && gm->Car && gm->Car->control) {
            gm->ChangeToDriveMode(false);
            gm->UnChild();
        }
    }
    // a copy: an enter list may edit the tags of its own volume
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!CheckTags(other, tag)) continue;
        OnTriggerEnterEvent.Invoke();
        if (auto* c = OnEnterConditionalEvents.get()) c->OnEvent();
    }
}

void TriggerEvents::OnTriggerExit(engine::Collider& other) {
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!CheckTags(other, tag)) continue;
        OnTriggerExitEvent.Invoke();
        if (auto* c = OnExitConditionalEvents.get()) c->OnEvent();
        // leaving withdraws the action button this volume offered
        if (auto* b = GetComponent<ButtonEventsAssign>()) b->HideButton();
    }
}

}  // namespace game
