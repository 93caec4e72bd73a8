#pragma once
// Helps graphics append to the frame's draw list: y-up screen corners in, the renderer's y-down
// quads out, batched by texture and clip rectangle.
#include <memory>

#include "engine/render/ui_draw_list.h"

namespace engine {

class GlyphAtlas;

class UIDrawContext {
public:
    UIDrawContext(UIDrawList& list, GlyphAtlas& glyphs, Vec2 screen) : list_(list), glyphs_(glyphs), screen_(screen) {}

    // corners and uv counter-clockwise from the bottom left, corners in screen pixels with y up.
    void Quad(const std::shared_ptr<const Image2D>& texture, const Vec2 corners[4], const Vec2 uv[4], Color color);
    // Clips what follows to a y-up screen rectangle, or not at all.
    void SetClip(bool on, Vec2 min = Vec2(0), Vec2 max = Vec2(0));

    GlyphAtlas& glyphs() { return glyphs_; }
    Vec2 screen() const { return screen_; }
    float canvasScale = 1;  // screen pixels per canvas unit for the canvas being drawn

private:
    UIDrawList& list_;
    GlyphAtlas& glyphs_;
    Vec2 screen_;
    bool clip_ = false;
    Vec4 clipRect_{0};
};

}  // namespace engine
