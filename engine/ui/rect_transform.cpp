/*
 * Turns anchors, offsets and pivot into a rectangle and a matrix from local units to screen
 * pixels. Layout computes both from the parent's results, so parents must be laid out before
 * children. The corner, bounds and hit-test queries read only those stored results, so a changed
 * anchor or size shows up in them after the next Layout.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

// Moves the lower left corner and leaves the upper right in place. With size 100, pivot 0.5 and
// position 0, setting -30 gives d = 20, size 80 and position 10, so the maximum stays at 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += d * (Vec2(1) - pivot);
}

// The mirror case: the shift is weighted by pivot, which holds the lower left corner still.
void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += d * pivot;
}

void RectTransform::Stretch() {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    anchoredPosition = Vec2(0);
    sizeDelta = Vec2(0);
}

void RectTransform::Layout(const UIRect& parent, const glm::mat3& parentToScreen) {
    Vec2 ps = parent.size();
    // With both anchors at 0.5 in a parent 1920 wide, a size of 100 spans 910 to 1010. With
    // anchors 0 and 1, sizeDelta is added to the parent's width instead.
    Vec2 aMin = parent.min + anchorMin * ps, aMax = parent.min + anchorMax * ps;
    rect_.min = aMin + offsetMin();
    rect_.max = aMax + offsetMax();
    // Scale and rotate about the pivot; the Transform's local position moves the whole rectangle.
    Vec2 pv = rect_.min + rect_.size() * pivot;
    const Transform& t = transform();
    Vec3 s = t.localScale();
    float angle = t.localEulerAngles().z * kDeg2Rad;
    Vec3 lp = t.localPosition();
    float c = std::cos(angle), sn = std::sin(angle);
    glm::mat3 toPivot(1), rs(1), back(1);
    toPivot[2] = Vec3(pv + Vec2(lp.x, lp.y), 1);
    // Positive z turns counter-clockwise on screen, as seen from the camera.
    rs[0] = Vec3(c * s.x, sn * s.x, 0);
    rs[1] = Vec3(-sn * s.y, c * s.y, 0);
    back[2] = Vec3(-pv, 1);
    // Applied right to left: pivot to the origin, scale and rotate, back with the local position
    // added, then the parent's matrix. rect_ itself stays unscaled.
    toScreen_ = parentToScreen * toPivot * rs * back;
}

void RectTransform::ScreenCorners(Vec2 out[4]) const {
    Vec2 local[4] = {rect_.min, {rect_.max.x, rect_.min.y}, rect_.max, {rect_.min.x, rect_.max.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec2(toScreen_ * Vec3(local[i], 1));
}

UIRect RectTransform::screenRect() const {
    Vec2 c[4];
    ScreenCorners(c);
    // Seeded with a real corner, since a zero rectangle would pull the bounds to the screen
    // origin.
    UIRect r{c[0], c[0]};
    for (auto& p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

Vec2 RectTransform::ScreenToLocal(Vec2 p) const {
    float det = glm::determinant(toScreen_);
    if (std::abs(det) < 1e-12f) return Vec2(1e30f);  // scaled to nothing: nowhere is inside
    return Vec2(glm::inverse(toScreen_) * Vec3(p, 1));
}

// Testing in local space keeps the hit exact for rotated rectangles; edges count as inside.
bool RectTransform::ContainsScreenPoint(Vec2 p) const { return rect_.Contains(ScreenToLocal(p)); }

}  // namespace engine
