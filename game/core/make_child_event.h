#pragma once
// Carries a visitor along with the volume: parented on entry, back at the scene root on exit.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/events/event_list.h"
#include "game/core/trigger_tags.h"

namespace game {

class MakeChildEvent : public engine::Component {
public:
    std::vector<std::string> TriggerTags = PlayerTagOnly();
    engine::EventList OnTriggerEnterEvent;
    engine::EventList OnTriggerExitEvent;

    bool CheckTags(const engine::Collider& other, const std::string& tag) const {
        return TagMatches(other, tag);
    }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
