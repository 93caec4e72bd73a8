#pragma once
// The World's renderer service: draws the main camera's view in the Render phase, then the UI draw
// list. Windowed (SDL2 + OpenGL), off-screen (EGL, no display) or null (headless runs draw nothing).
//
//   auto& r = Renderer::CreateOffscreen(world, 1280, 720);
//   world.Step(1.0 / 60);
//   r.Screenshot("out.png");
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/quality.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Window;
class GLRenderer;
struct FrameData;

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
    double cpuMs = 0;  // gathering and issuing this frame's work
};

class Renderer : public Service {
public:
    enum class Kind { Null, Offscreen, Windowed };

    // Each adds the renderer to the world and hooks it into the Render phase. Windowed and off-screen
    // throw std::runtime_error when no context can be made.
    static Renderer& CreateWindowed(World& world, int width, int height, const std::string& title = "Wildkeep");
    static Renderer& CreateOffscreen(World& world, int width, int height);
    static Renderer& CreateNull(World& world, int width = 1920, int height = 1080);
    ~Renderer() override;

    Kind kind() const { return kind_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Off-screen: changes the target size. Windowed: follows the window by itself.
    void Resize(int width, int height);
    Window* window() const { return window_.get(); }

    // Draws one frame now (the Render hook calls this while drawEveryFrame is on).
    void RenderFrame();
    // Headless runs that only want a few screenshots turn this off and draw just those frames.
    bool drawEveryFrame = true;
    // The UI fills this each frame; it draws over the scene in order.
    UIDrawList& uiDrawList() { return ui_; }

    void SetQuality(QualityLevel level);
    QualityLevel quality() const { return quality_; }
    // The switch for every post-processing volume at once.
    void SetPostProcessing(bool on) { postProcessing_ = on; }
    bool postProcessing() const { return postProcessing_; }

    // The last drawn frame as RGBA8, top row first. False on the null renderer or before any frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // Writes the last drawn frame as a PNG; false (with a logged reason) when it cannot.
    bool Screenshot(const std::string& path);

    const RenderStats& stats() const { return stats_; }

private:
    Renderer(World& world, Kind kind, int width, int height);
    static Renderer& Install(World& world, std::unique_ptr<Renderer> r);
    void UpdateCameraSizes();

    World& world_;
    Kind kind_;
    int width_, height_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<class OffscreenContext> offscreen_;
    std::unique_ptr<GLRenderer> gl_;
    std::unique_ptr<FrameData> frame_;
    UIDrawList ui_;
    QualityLevel quality_ = QualityLevel::High;
    bool postProcessing_ = true;
    bool drewFrame_ = false;
    RenderStats stats_;
    int hook_ = 0;
};

}  // namespace engine
