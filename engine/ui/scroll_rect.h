#pragma once
// A scroll view: dragging moves its content (a child of the viewport) inside the viewport, which
// keeps coasting after release with inertia and stays within the content's bounds.
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollRect : public Component, public UIPointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object
    bool horizontal = false, vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    bool clamped = true;

    Vec2 velocity() const { return velocity_; }
    // 0 at the bottom (left), 1 at the top (right); only meaningful when the content is larger.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float n);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float n);

    void LateUpdate() override;

    bool WantsPress() const override { return false; }
    bool WantsDrag() const override { return true; }
    void OnUIPointerDown(const UIPointer& p) override;
    void OnUIPointerDrag(const UIPointer& p) override;
    void OnUIPointerUp(const UIPointer&, bool) override { dragging_ = false; }
    void OnUIPointerCancel() override { dragging_ = false; }

private:
    RectTransform* View() const;
    // Lays the content out afresh inside the viewport and returns both rectangles.
    bool Rects(UIRect& view, UIRect& cont) const;
    void Clamp();
    Vec2 velocity_{0};
    bool dragging_ = false;
};

}  // namespace engine
