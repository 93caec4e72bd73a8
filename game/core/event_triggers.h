#pragma once
// Turns the object's own life (creation, enabling, first frame, disabling) into event lists.
#include "engine/core/component.h"
#include "engine/events/event_list.h"

namespace game {

class EventTriggers : public engine::Component {
public:
    engine::EventList OnAwakeEvent;
    engine::EventList OnEnableEvent;
    engine::EventList OnStartEvent;
    engine::EventList OnDisableEvents;

    void Awake() override { OnAwakeEvent.Invoke(); }
    void OnEnable() override { OnEnableEvent.Invoke(); }
    void Start() override { OnStartEvent.Invoke(); }
    void OnDisable() override { OnDisableEvents.Invoke(); }
};

// Each enabling starts a fresh delay; disabling cancels it.
class EventTriggersDelay : public engine::Component {
public:
    float EnableDelay = 0;
    engine::EventList OnEnableEvent;

    void OnEnable() override;

private:
    engine::Routine Delay();
};

}  // namespace game
