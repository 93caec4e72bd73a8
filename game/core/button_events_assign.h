#pragma once
// Offers the action button: shows it and makes this component's reaction its click. The HUD's single
// action button is shared; whoever assigned last owns its click (AssignEvents) or shares it
// (AssignCustomEvent).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/events/event_list.h"

namespace engine {
class Button;
}

namespace game {

class ConditionalTriggerEvents;

class ButtonEventsAssign : public engine::Component {
public:
    engine::Ref<engine::Button> Button;  // empty: the HUD's action button, taken on first use
    engine::EventList OnButtonClick;
    engine::Ref<ConditionalTriggerEvents> ConditionalEvents;

    void AssignEvents();
    void AssignCustomEvent();
    void CancelEvents();
    void RemoveCustomEvent();
    // The click handler: runs the reaction once and withdraws the button.
    void Events();
    void AddConditionalEvent(ConditionalTriggerEvents* events) { ConditionalEvents = events; }
    void RemoveConditionalEvent() { ConditionalEvents.reset(); }

    // Hides the button's object, when there is one.
    void HideButton();

private:
    bool TakeButton();
    void Offer(bool exclusive);
    static constexpr const char* kListenerName = "ButtonEventsAssign.Events";
};

}  // namespace game
