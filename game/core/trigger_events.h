#pragma once
// A trigger volume that runs event lists when a tagged collider enters or leaves. Any volume also ends
// drive mode when the driven vehicle (tagged "Car") enters it.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/events/event_list.h"
#include "game/core/trigger_tags.h"

namespace game {

class ConditionalTriggerEvents;

class TriggerEvents : public engine::Component {
public:
    std::vector<std::string> TriggerTags = PlayerTagOnly();
    engine::EventList OnTriggerEnterEvent;
    engine::EventList OnTriggerExitEvent;
    engine::Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;
    engine::Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

    bool CheckTags(const engine::Collider& other, const std::string& tag) const {
        return TagMatches(other, tag);
    }
    void AddOnEnterConditionalEvent(ConditionalTriggerEvents* events) { OnEnterConditionalEvents = events; }
    void AddOnExitConditionalEvent(ConditionalTriggerEvents* events) { OnExitConditionalEvents = events; }
    void RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents.reset(); }
    void RemoveOnExitConditionalEvent() { OnExitConditionalEvents.reset(); }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
