#pragma once
// The OpenGL drawing of a gathered frame: shadow map, sky, batched instanced meshes, transparent items
// back to front, post-processing and the UI. Needs a current 3.3 core context. Internal.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/quality.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

struct FrameData;
struct RenderStats;
class Mesh;

class GLRenderer {
public:
    GLRenderer();  // compiles the shaders; throws std::runtime_error with the compiler's log
    ~GLRenderer();
    void Draw(const FrameData& frame, const UIDrawList& ui, int width, int height, const QualitySettings& q,
              RenderStats& stats);
    void PresentToDefault(int width, int height);
    bool ReadOutput(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
