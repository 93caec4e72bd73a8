#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

UIRect Image::DrawRect(const RectTransform& rt) const {
    UIRect r = rt.rect();
    if (!preserveAspect || !sprite || sprite->width() <= 0 || sprite->height() <= 0) return r;
    Vec2 size = r.size();
    float aspect = float(sprite->width()) / float(sprite->height());
    Vec2 fit = size.x / std::max(size.y, 1e-6f) > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
    Vec2 min = r.min + (size - fit) * rt.pivot;
    return {min, min + fit};
}

void Image::Populate(UIDrawContext& ctx, const RectTransform& rt, float alpha) {
    Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    UIRect r = DrawRect(rt);
    std::shared_ptr<const Image2D> tex = sprite ? sprite->image : nullptr;
    const glm::mat3& m = rt.toScreen();
    // n: normalised point in the rectangle (0..1, y up); sprite rows are stored top first.
    auto emit = [&](const Vec2 n[4]) {
        Vec2 corners[4], uv[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = Vec2(m * Vec3(r.min + n[i] * r.size(), 1));
            uv[i] = Vec2(n[i].x, 1 - n[i].y);
        }
        ctx.Quad(tex, corners, uv, c);
    };
    float f = type == ImageType::Filled ? Clamp01(fillAmount) : 1.0f;
    if (f <= 0) return;
    if (f >= 1 || fillMethod != FillMethod::Radial360) {
        Vec2 lo(0), hi(1);
        if (f < 1) {
            int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            if (fillOrigin == 0) hi[axis] = f;
            else lo[axis] = 1 - f;
        }
        Vec2 n[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        emit(n);
        return;
    }
    // Radial: a fan from the centre, sampled at every 45 degrees so each triangle lies along one edge.
    static constexpr float kStartDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = kStartDeg[std::clamp(fillOrigin, 0, 3)];
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = f * 360.0f;
    auto edgePoint = [](float deg) {
        float a = deg * kDeg2Rad;
        Vec2 d(std::cos(a), std::sin(a));
        d /= std::max(std::abs(d.x), std::abs(d.y));
        return Vec2(0.5f) + d * 0.5f;
    };
    Vec2 centre(0.5f);
    float done = 0;
    while (done < sweep - 1e-4f) {
        // the next multiple of 45 degrees from the origin, or the end of the sweep
        float step = std::min(45.0f - std::fmod(done, 45.0f), sweep - done);
        Vec2 a = edgePoint(start + dir * done), b = edgePoint(start + dir * (done + step));
        Vec2 n[4] = {centre, a, b, b};
        emit(n);
        done += step;
    }
}

}  // namespace engine
