#pragma once
// One level: an object of the environment scene holding everything of that level. It hides itself on
// creation; the activity manager switches on the one for the current level, which starts it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/events/event_list.h"

namespace game {

class UIManager;

class Activity : public engine::Component {
public:
    engine::Ref<engine::Transform> PlayerInitPosition;
    int Cash = 100;
    float OnInitDelayTimer = 0;
    engine::EventList OnInit;
    engine::EventList OnComplete;
    engine::EventList OnFailed;
    engine::Ref<UIManager> UI;

    // The start bookkeeping; runs each time the object is switched on.
    void Init();
    void OnActivityInit();
    // Completes after delay seconds of scaled time; several may run, each completes again.
    void ActivityComplete(float delay);
    void ActivityComplete();
    void ActivityFailed();

    void Awake() override;
    void OnEnable() override { Init(); }

private:
    engine::Routine Opening();
    engine::Routine DelayedComplete(float delay);
    void Analytic(const std::string& what);
};

}  // namespace game
