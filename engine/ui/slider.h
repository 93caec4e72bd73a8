/*
 * Both presses and drags set the value from the pointer, so a click jumps straight to that spot.
 * Awake and LateUpdate refresh the visuals, so a value written directly to the field still shows,
 * but without an event.
 */
#pragma once
// A value between min and max set by dragging along the slider; it stretches its fill and places its
// handle to match.
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component, public UIPointerHandler {
public:
    float minValue = 0, maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    // Either may be left empty; the visuals skip it.
    Ref<RectTransform> fillRect, handleRect;
    UIEvent<float> onValueChanged;

    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    // Limits of 10 and 20 with n = 0.25 give 12.5, which SetValue then clamps and, for whole
    // numbers, rounds to 13.
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void Awake() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }

    bool WantsDrag() const override { return true; }
    bool AcceptsPointer() const override { return interactable; }
    void OnUIPointerDown(const UIPointer& p) override { FromPointer(p); }
    void OnUIPointerDrag(const UIPointer& p) override { FromPointer(p); }

private:
    float Clamped(float v) const;
    void FromPointer(const UIPointer& p);
    void UpdateVisuals();
};

}  // namespace engine
