#pragma once
// Turns its lookers towards whoever enters the volume, once per entry (not followed).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/events/event_list.h"
#include "game/core/trigger_tags.h"

namespace game {

class LookAtTrigger : public engine::Component {
public:
    std::vector<std::string> TriggerTags = PlayerTagOnly();
    std::vector<engine::Ref<engine::Transform>> Looker;
    engine::EventList OnTriggerEnterEvent;
    engine::EventList OnTriggerExitEvent;

    bool CheckTags(const engine::Collider& other, const std::string& tag) const {
        return TagMatches(other, tag);
    }
    // looker takes the rotation from this object towards t, blended from this object's own rotation.
    void LookAt(engine::Transform* t, engine::Transform* looker);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
