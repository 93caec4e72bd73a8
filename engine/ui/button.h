#pragma once
// A clickable widget: a press and release over it clicks, unless it (or a canvas group above it) is
// not interactable. Tints its target graphic for the normal, pressed and disabled states.
#include "engine/core/ref.h"
#include "engine/events/event_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Component, public UIPointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the graphic on this object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    EventList onClick;  // authored calls first, then listeners added in code

    void SetInteractable(bool on) { interactable = on; }
    // Clicks as if pressed: the same listeners, only when interactable.
    void Click();
    bool pressed() const { return pressed_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    bool AcceptsPointer() const override { return interactable; }
    void OnUIPointerDown(const UIPointer&) override;
    void OnUIPointerUp(const UIPointer&, bool inside) override;
    void OnUIPointerCancel() override;

private:
    void Tint();
    bool pressed_ = false;
};

}  // namespace engine
