#pragma once
// Routes animation clip events (and the actor's action events) by key to event lists.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/events/event_list.h"

namespace game {

struct AnimationEvents {
    std::string EventCallBack;
    engine::EventList OnEventCallBack;
};

class AnimationEventTriggers : public engine::Component {
public:
    std::vector<AnimationEvents> AnimationCallBacks;

    // The first element with the key runs; later ones with the same key are ignored.
    void EventTrigger(const std::string& str);
};

}  // namespace game
