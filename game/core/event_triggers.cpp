/*
 * EventTriggersDelay waits EnableDelay seconds of scaled time, then fires its list.
 */
#include "game/core/event_triggers.h"

namespace game {

void EventTriggersDelay::OnEnable() {
    StartRoutine(Delay());
}

engine::Routine EventTriggersDelay::Delay() {
    co_await engine::Seconds(EnableDelay);
    OnEnableEvent.Invoke();
}

}  // namespace game
