#include "game/core/animation_event_triggers.h"

namespace game {

void AnimationEventTriggers::EventTrigger(const std::string& str) {
    for (auto& e : AnimationCallBacks) {
        if (e.EventCallBack != str) continue;
        // a copy: its calls may change the array the list lives in
        const engine::EventList events = e.OnEventCallBack;
        events.Invoke();
        return;
    }
}

}  // namespace game
