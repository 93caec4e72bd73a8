#pragma once
// Runs its list after a delay, optionally counting down on a text (the countdown always runs in
// scaled time).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/events/event_list.h"

namespace engine {
class Text;
}

namespace game {

class DelayTriggerEvent : public engine::Component {
public:
    engine::EventList Events;
    engine::Ref<engine::Transform> FocusPoint;
    bool foucsAuto = false;
    engine::Ref<engine::Text> TimerText;
    bool IgnoreTimeScale = false;

    void TriggerEvent(float time);

private:
    engine::Routine Delay(float time);
    engine::Routine Countdown(float time);
};

}  // namespace game
