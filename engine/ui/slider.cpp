/*
 * Keeps a value within its limits and mirrors it in the anchors of the fill and the handle.
 * Pointer input becomes a fraction along the slider's axis, then a value through SetValue, which
 * updates the visuals before it tells the listeners.
 */
#include "engine/ui/slider.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamped(float v) const {
    // The limits may be given in either order; std::clamp needs them sorted. A value that is not
    // finite becomes the lower one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(std::isfinite(v) ? v : lo, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamped(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float nv = Clamped(v);
    // Compares after clamping and rounding, so dragging within one whole-number step raises no
    // event.
    if (nv == value) return;
    value = nv;
    UpdateVisuals();
    onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below.
    if (maxValue == minValue) return 0;
    return Clamp01((Clamped(value) - minValue) / (maxValue - minValue));
}

void Slider::FromPointer(const UIPointer& p) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Vec2 local = rt->ScreenToLocal(p.position);
    UIRect r = rt->rect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    float size = r.size()[axis];
    if (size <= 0) return;
    float n = Clamp01((local[axis] - r.min[axis]) / size);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (fillRect) {
        Vec2 mn = fillRect->anchorMin, mx = fillRect->anchorMax;
        // Anchors are fractions of the parent: at n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1
        // when reversed.
        mn[axis] = reversed ? 1 - n : 0;
        mx[axis] = reversed ? 1 : n;
        fillRect->anchorMin = mn;
        fillRect->anchorMax = mx;
    }
    if (handleRect) {
        Vec2 mn = handleRect->anchorMin, mx = handleRect->anchorMax;
        mn[axis] = mx[axis] = reversed ? 1 - n : n;
        handleRect->anchorMin = mn;
        handleRect->anchorMax = mx;
    }
}

}  // namespace engine
