/*
 * Counts a duration down and shows it as minutes and seconds. StartTimer arms the countdown and
 * Update spends it each frame; at the end the timer disarms itself before raising its event, so a
 * listener can start it again.
 */
#include "game/core/timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game {

void Timer::StartTimer(bool state) {
    timeRemaining = TotalTime;
    if (timeText) {
        auto& go = timeText->gameObject();
        go.SetActive(state);
        if (auto* parent = go.transform().parent()) parent->gameObject().SetActive(state);
    }
    timerIsRunning = state;
}

void Timer::DisplayTime(float timeToDisplay) {
    // With 9.5 seconds left u is 10.5, shown as 00:10.
    const float u = timeToDisplay + 1;
    const int minutes = int(std::floor(u / 60));
    const int seconds = int(std::floor(std::fmod(u, 60.0f)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    if (timeText) timeText->SetText(buf);
}

void Timer::Update() {
    if (!timerIsRunning) return;
    // The frame that crosses zero still displays; the end is handled on the next Update.
    if (timeRemaining > 0) {
        timeRemaining -= world().time().deltaTime();
        DisplayTime(timeRemaining);
        return;
    }
    engine::Log::Info("Time has run out!");
    timeRemaining = 0;
    StartTimer(false);
    OnTimerEndEvents.Invoke();
}

}  // namespace game
