#pragma once
// The hand-over from the UI to the renderer: coloured, textured quads in screen pixels
// (origin at the top left, y down), drawn in order after the 3D scene.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

// A CPU-side RGBA8 image (sprites, the font atlas). The renderer uploads it again when version changes.
struct Image2D {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint32_t version = 0;
};

struct UIQuad {
    Vec2 pos[4];  // clockwise from the top left
    Vec2 uv[4];
    Color color;
};

struct UIDrawBatch {
    std::shared_ptr<const Image2D> texture;  // null draws plain colour
    std::vector<UIQuad> quads;
    bool clip = false;
    Vec4 clipRect{0};  // x, y, width, height in pixels
};

struct UIDrawList {
    std::vector<UIDrawBatch> batches;
    void Clear() { batches.clear(); }
};

}  // namespace engine
