#pragma once
// Runs its list when the object's collider is pressed (pointer or first touch).
#include "engine/core/component.h"
#include "engine/events/event_list.h"

namespace game {

class OnMouseDownEvents : public engine::Component {
public:
    engine::EventList OnClick;

    void OnPointerDown(const engine::PointerEventData&) override { OnClick.Invoke(); }
};

}  // namespace game
