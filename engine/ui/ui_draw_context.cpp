#include "engine/ui/ui_draw_context.h"

namespace engine {

void UIDrawContext::Quad(const std::shared_ptr<const Image2D>& texture, const Vec2 c[4], const Vec2 uv[4],
                         Color color) {
    if (color.a <= 0) return;
    if (list_.batches.empty() || list_.batches.back().texture != texture || list_.batches.back().clip != clip_ ||
        (clip_ && list_.batches.back().clipRect != clipRect_)) {
        UIDrawBatch b;
        b.texture = texture;
        b.clip = clip_;
        b.clipRect = clipRect_;
        list_.batches.push_back(std::move(b));
    }
    // Ours: bottom left, bottom right, top right, top left with y up. The renderer's: clockwise from
    // the top left with y down.
    static constexpr int order[4] = {3, 2, 1, 0};
    UIQuad q;
    for (int i = 0; i < 4; ++i) {
        q.pos[i] = Vec2(c[order[i]].x, screen_.y - c[order[i]].y);
        q.uv[i] = uv[order[i]];
    }
    q.color = color;
    list_.batches.back().quads.push_back(q);
}

void UIDrawContext::SetClip(bool on, Vec2 min, Vec2 max) {
    clip_ = on;
    // x, y of the top left corner in y-down pixels, then width and height
    clipRect_ = on ? Vec4(min.x, screen_.y - max.y, max.x - min.x, max.y - min.y) : Vec4(0);
}

}  // namespace engine
