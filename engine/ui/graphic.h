#pragma once
// What the UI draws (images, texts) and what takes the pointer (buttons, sliders, scroll views,
// on-screen controls).
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class RectTransform;
class UIDrawContext;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Set by a selectable's state (pressed, disabled); multiplies color. Not authored.
    Color stateTint = Color::White();

    // Emits quads for this object's rectangle; alpha is the canvas groups' product.
    virtual void Populate(UIDrawContext& ctx, const RectTransform& rt, float alpha) = 0;
    // Whether a screen point hits this graphic (its rectangle by default).
    virtual bool Raycast(const RectTransform& rt, Vec2 screenPoint) const;

    Color DrawColor(float alpha) const {
        return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * alpha};
    }
};

struct UIPointer {
    int id = 0;
    Vec2 position{0};       // screen pixels, origin bottom left
    Vec2 delta{0};          // since last frame
    Vec2 pressPosition{0};
    float canvasScale = 1;  // screen pixels per canvas unit of the pressed canvas
};

// A component that reacts to the pointer. The router sends the press to the nearest handler above the
// topmost raycast target that wants presses, drags to the nearest that wants drags.
class UIPointerHandler {
public:
    virtual ~UIPointerHandler() = default;
    virtual bool WantsPress() const { return true; }
    virtual bool WantsDrag() const { return false; }
    // False refuses the pointer (a disabled button): it is still taken from the world, but goes nowhere.
    virtual bool AcceptsPointer() const { return true; }
    virtual void OnUIPointerDown(const UIPointer&) {}
    virtual void OnUIPointerDrag(const UIPointer&) {}
    // inside: released over the pressed handler (a click).
    virtual void OnUIPointerUp(const UIPointer&, bool /*inside*/) {}
    // The press moved on to a drag of another handler, or the handler was switched off.
    virtual void OnUIPointerCancel() {}
};

}  // namespace engine
