#pragma once
// A second event list that volumes and the action button run after their own, when one is attached.
#include "engine/core/component.h"
#include "engine/events/event_list.h"

namespace game {

class ConditionalTriggerEvents : public engine::Component {
public:
    engine::EventList OnTriggerEvent;

    void OnEvent() { OnTriggerEvent.Invoke(); }
};

}  // namespace game
