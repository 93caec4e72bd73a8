#pragma once
// A countdown shown as minutes and seconds; running out fires OnTimerEndEvents.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/events/event_list.h"

namespace engine {
class Text;
}

namespace game {

class Timer : public engine::Component {
public:
    float TotalTime = 10;
    float timeRemaining = 0;
    bool timerIsRunning = false;
    engine::Ref<engine::Text> timeText;
    engine::EventList OnTimerEndEvents;

    // Restarts from TotalTime; false stops silently and hides the display.
    void StartTimer(bool state);
    // One second is added so the display starts at the full length and reads 00:01 in the last second.
    void DisplayTime(float timeToDisplay);

    void Update() override;
};

}  // namespace game
