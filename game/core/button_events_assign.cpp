#include "game/core/button_events_assign.h"

#include "engine/ui/button.h"
#include "game/core/conditional_trigger_events.h"
#include "game/core/ui_manager.h"

namespace game {

bool ButtonEventsAssign::TakeButton() {
    if (!Button)
        if (auto* ui = UIManager::Instance(world())) Button = ui->ActionButton;
    return bool(Button);
}

void ButtonEventsAssign::Offer(bool exclusive) {
    if (!TakeButton()) return;
    Button->gameObject().SetActive(true);
    if (exclusive) {
        Button->onClick.RemoveAllListeners();
    } else {
        // sharing must not add this reaction twice when offered again
        Button->onClick.RemoveListener(this, kListenerName);
    }
    // keyed by this component: the button skips it once this component is gone
    Button->onClick.AddListener(this, kListenerName, [this] { Events(); });
}

void ButtonEventsAssign::AssignEvents() {
    Offer(true);
}

void ButtonEventsAssign::AssignCustomEvent() {
    Offer(false);
}

void ButtonEventsAssign::CancelEvents() {
    if (!Button) return;
    Button->gameObject().SetActive(false);
    Button->onClick.RemoveAllListeners();
}

void ButtonEventsAssign::RemoveCustomEvent() {
    if (!Button) return;
    Button->gameObject().SetActive(false);
    Button->onClick.RemoveListener(this, kListenerName);
}

void ButtonEventsAssign::Events() {
    if (!Button) return;
    OnButtonClick.Invoke();
    if (auto* c = ConditionalEvents.get()) c->OnTriggerEvent.Invoke();
    // the reaction may have destroyed the button along with its level object
    if (!Button) return;
    Button->onClick.RemoveAllListeners();
    Button->gameObject().SetActive(false);
}

void ButtonEventsAssign::HideButton() {
    if (Button) Button->gameObject().SetActive(false);
}

}  // namespace game
