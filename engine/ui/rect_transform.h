#pragma once
// The rectangle of a UI object: anchors into the parent's rectangle, a pivot, an anchored position and
// a size delta. It lives next to the object's Transform; children follow the Transform hierarchy.
// Rectangles are in canvas units (the reference resolution), origin bottom left, y up.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct UIRect {
    Vec2 min{0}, max{0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
    Vec2 anchoredPosition{0}, sizeDelta{100};

    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Anchors at the parent's corners and zero offsets.
    void Stretch();

    // Filled by the UI layout each frame.
    // The rectangle in the parent's local space (before this object's scale and rotation).
    const UIRect& rect() const { return rect_; }
    // Local rectangle to screen pixels (origin bottom left): the parents' and this object's scale,
    // rotation and local position, then the canvas scale.
    const glm::mat3& toScreen() const { return toScreen_; }
    // The four screen corners, counter-clockwise from the bottom left.
    void ScreenCorners(Vec2 out[4]) const;
    // Axis-aligned bounds of the screen corners.
    UIRect screenRect() const;
    bool ContainsScreenPoint(Vec2 p) const;
    Vec2 ScreenToLocal(Vec2 p) const;
    // Lays this object out inside parentRect (parent-local) given the parent's local-to-screen matrix.
    void Layout(const UIRect& parentRect, const glm::mat3& parentToScreen);
    // A canvas root: its rectangle and matrix are given.
    void SetLayout(const UIRect& r, const glm::mat3& toScreen) { rect_ = r, toScreen_ = toScreen; }

private:
    UIRect rect_;
    glm::mat3 toScreen_{1};
};

}  // namespace engine
