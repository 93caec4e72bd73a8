/*
 * Waits, then fires an event list. TriggerEvent picks the plain delay or the visible countdown
 * once, at the call; each call starts its own routine and leaves earlier ones running.
 */
#include "game/core/delay_trigger_event.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/approx.h"

namespace game {

void DelayTriggerEvent::TriggerEvent(float time) {
    StartRoutine(TimerText ? Countdown(time) : Delay(time));
}

engine::Routine DelayTriggerEvent::Delay(float time) {
    if (IgnoreTimeScale) {
        co_await engine::RealSeconds(time);
    } else {
        co_await engine::Seconds(time);
    }
    Events.Invoke();
}

engine::Routine DelayTriggerEvent::Countdown(float time) {
    float remaining = time;
    // A time of 0 skips the loop, so the list fires without waiting a frame.
    while (!Approximately(remaining, 0.0f)) {
        // the text may be destroyed with its panel; the countdown still ends and fires
        if (auto* t = TimerText.get()) t->gameObject().SetActive(true);
        // MoveTowards stops at 0 instead of passing it, which lets the loop end.
        remaining = engine::MoveTowards(remaining, 0.0f, world().time().deltaTime());
        // Rounds to the nearest second: 2.4 shows 2 and 0.6 shows 1.
        if (auto* t = TimerText.get()) t->SetText(std::to_string(int(std::lround(remaining))));
        co_await engine::NextFrame();
    }
    if (auto* t = TimerText.get()) t->gameObject().SetActive(false);
    Events.Invoke();
}

}  // namespace game
