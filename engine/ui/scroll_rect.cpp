/*
 * Moves a content rectangle by changing its anchoredPosition, from drags, from coasting and from
 * normalized positions. A press clears the velocity and is handled as a first drag; each drag
 * updates the velocity, which LateUpdate uses up after release. Both paths end in Clamp, which
 * depends on Rects laying the content out again, because its rectangle would otherwise predate the
 * move.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

RectTransform* ScrollRect::View() const { return viewport ? viewport.get() : GetComponent<RectTransform>(); }

bool ScrollRect::Rects(UIRect& view, UIRect& cont) const {
    RectTransform* v = View();
    if (!v || !content) return false;
    view = v->rect();
    // The content's rectangle shares its parent's space; it must sit directly in the viewport.
    content->Layout(view, v->toScreen());
    cont = content->rect();
    return true;
}

void ScrollRect::Clamp() {
    UIRect v, c;
    if (!clamped || !Rects(v, c)) return;
    Vec2 d(0);
    // Horizontal: a short content sits at the left. Vertical: at the top.
    if (c.size().x <= v.size().x || c.min.x > v.min.x) d.x = v.min.x - c.min.x;
    else if (c.max.x < v.max.x) d.x = v.max.x - c.max.x;
    // Y points up, so lining up the max edges puts the content at the top.
    if (c.size().y <= v.size().y || c.max.y < v.max.y) d.y = v.max.y - c.max.y;
    else if (c.min.y > v.min.y) d.y = v.min.y - c.min.y;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    // An axis that had to be pushed back stops, or coasting would keep driving the content against
    // the edge.
    if (d.x != 0) velocity_.x = 0;
    if (d.y != 0) velocity_.y = 0;
    content->anchoredPosition += d;
}

void ScrollRect::OnUIPointerDown(const UIPointer& p) {
    dragging_ = true;
    velocity_ = Vec2(0);
    // The distance covered before the press became a drag moves the content too.
    OnUIPointerDrag(p);
}

void ScrollRect::OnUIPointerDrag(const UIPointer& p) {
    if (!content) return;
    Vec2 d = p.delta / std::max(p.canvasScale, 1e-6f);
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    content->anchoredPosition += d;
    float dt = world().time().unscaledDeltaTime();
    // Averaging with the previous value smooths uneven pointer steps; a zero dt is left out to
    // avoid dividing by it.
    if (dt > 0) velocity_ = glm::mix(velocity_, d / dt, 0.5f);
    Clamp();
}

void ScrollRect::LateUpdate() {
    if (dragging_ || !content) return;
    float dt = world().time().unscaledDeltaTime();
    if (inertia && glm::length(velocity_) > 1.0f) {
        content->anchoredPosition += velocity_ * dt;
        // The power makes the slowdown independent of frame rate: at 0.135, two steps of half a
        // second keep 0.367 each, together 0.135.
        velocity_ *= std::pow(decelerationRate, dt);
    } else {
        velocity_ = Vec2(0);
    }
    Clamp();
}

float ScrollRect::verticalNormalizedPosition() const {
    UIRect v, c;
    if (!Rects(v, c) || c.size().y <= v.size().y) return 1;
    return Clamp01((v.min.y - c.min.y) / (c.size().y - v.size().y));
}
void ScrollRect::SetVerticalNormalizedPosition(float n) {
    UIRect v, c;
    if (!Rects(v, c) || c.size().y <= v.size().y) return;
    // With a viewport from 0 to 100 and content 300 tall, n = 0.5 wants the content's bottom at
    // -100; the position then shifts by the difference.
    float want = v.min.y - Clamp01(n) * (c.size().y - v.size().y);
    content->anchoredPosition.y += want - c.min.y;
    velocity_.y = 0;
}
float ScrollRect::horizontalNormalizedPosition() const {
    UIRect v, c;
    if (!Rects(v, c) || c.size().x <= v.size().x) return 0;
    return Clamp01((v.min.x - c.min.x) / (c.size().x - v.size().x));
}
void ScrollRect::SetHorizontalNormalizedPosition(float n) {
    UIRect v, c;
    if (!Rects(v, c) || c.size().x <= v.size().x) return;
    float want = v.min.x - Clamp01(n) * (c.size().x - v.size().x);
    content->anchoredPosition.x += want - c.min.x;
    velocity_.x = 0;
}

}  // namespace engine
