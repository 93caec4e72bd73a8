/*
 * Turns pointer events into clicks and keeps the target graphic's tint matched to the button's
 * state.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"

namespace engine {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    Tint();
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

// The interactable field can be written directly, so the tint is refreshed here.
void Button::LateUpdate() { Tint(); }
void Button::OnDisable() {
    pressed_ = false;
    Tint();
}

void Button::Tint() {
    if (!targetGraphic) return;
    targetGraphic->stateTint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnUIPointerDown(const UIPointer&) {
    pressed_ = true;
    Tint();
}

void Button::OnUIPointerUp(const UIPointer&, bool inside) {
    // Remembered before clearing: a click needs a press that no cancel or disable has ended, and
    // listeners already see the button released.
    bool was = pressed_;
    pressed_ = false;
    Tint();
    if (was && inside) Click();
}

void Button::OnUIPointerCancel() {
    pressed_ = false;
    Tint();
}

}  // namespace engine
