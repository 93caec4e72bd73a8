/*
 * Runs the frame from world to screen. A factory builds the window or off-screen context, then the
 * GL side, and Install gives the renderer to the world and hooks it into the Render phase. Each
 * RenderFrame gathers the world into frame_, draws that with the UI list, and presents it if there
 * is a window. A null renderer has no gl_, so it stops once the camera sizes are set.
 */
#include "engine/render/renderer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <chrono>
#include <stdexcept>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/render/frame_data.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/offscreen_context.h"
#include "engine/render/window.h"

namespace engine {

// Sizes are held to at least 1, so a request for 0 by 0 becomes 1 by 1.
Renderer::Renderer(World& world, Kind kind, int width, int height)
    : world_(world), kind_(kind), width_(std::max(1, width)), height_(std::max(1, height)),
      frame_(std::make_unique<FrameData>()) {}

Renderer::~Renderer() {
    // GL objects go before the context that owns them
    if (window_) window_->MakeCurrent();
    if (offscreen_) offscreen_->MakeCurrent();
    gl_.reset();
}

Renderer& Renderer::Install(World& world, std::unique_ptr<Renderer> r) {
    if (world.Get<Renderer>()) throw std::logic_error("the world already has a renderer");
    Renderer& out = world.Add(std::move(r));
    // out refers to the renderer itself, not to a local object, so the capture stays valid after
    // Install returns, for as long as the world keeps the renderer.
    out.hook_ = world.AddHook(Phase::Render, 0, [&out] {
        if (out.drawEveryFrame) out.RenderFrame();
    });
    return out;
}

Renderer& Renderer::CreateWindowed(World& world, int width, int height, const std::string& title) {
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<Renderer> r(new Renderer(world, Kind::Windowed, width, height));
    r->window_ = std::make_unique<Window>(title, width, height);
    // Replaces the requested size with real pixels, which can be more on a high-density screen.
    r->window_->DrawableSize(r->width_, r->height_);
    r->gl_ = std::make_unique<GLRenderer>();
    return Install(world, std::move(r));
}

Renderer& Renderer::CreateOffscreen(World& world, int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer(world, Kind::Offscreen, width, height));
    r->offscreen_ = std::make_unique<OffscreenContext>();
    // The context is made before the GL renderer, the reverse of the order in the destructor.
    r->gl_ = std::make_unique<GLRenderer>();
    return Install(world, std::move(r));
}

Renderer& Renderer::CreateNull(World& world, int width, int height) {
    return Install(world, std::unique_ptr<Renderer>(new Renderer(world, Kind::Null, width, height)));
}

void Renderer::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Renderer::SetQuality(QualityLevel level) { quality_ = level; }

void Renderer::UpdateCameraSizes() {
    for (Camera* c : world_.FindObjectsOfType<Camera>()) c->SetPixelSize(width_, height_);
}

void Renderer::RenderFrame() {
    const auto start = std::chrono::steady_clock::now();
    if (window_) {
        window_->MakeCurrent();
        // Read again each frame, before the cameras are updated, so projections, drawing and
        // presenting agree after the user resizes the window. This also overrides a size set
        // through Resize.
        window_->DrawableSize(width_, height_);
    }
    UpdateCameraSizes();
    if (!gl_) return;  // null: cameras still know the screen size for projections
    if (offscreen_) offscreen_->MakeCurrent();
    GatherFrame(world_, *frame_, postProcessing_);
    // Cleared before Draw, which gets the stats to fill in; the instance count and time are set
    // afterwards.
    stats_ = {};
    gl_->Draw(*frame_, ui_, width_, height_, QualitySettings::For(quality_), stats_);
    if (window_) {
        gl_->PresentToDefault(width_, height_);
        window_->Swap();
    }
    drewFrame_ = true;
    stats_.instances = int(frame_->instanceCount);
    stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    // drewFrame_ is set only at the end of a real draw, so a null renderer fails here as well.
    if (!gl_ || !drewFrame_) return false;
    if (window_) window_->MakeCurrent();
    if (offscreen_) offscreen_->MakeCurrent();
    return gl_->ReadOutput(rgba, width, height);
}

bool Renderer::Screenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error(Str("screenshot ", path, ": no frame has been drawn (", gl_ ? "nothing rendered yet" : "null renderer", ")"));
        return false;
    }
    // The last argument is the length of a row in bytes at 4 per pixel: 5120 for a width of 1280.
    // Rows already run from the top, as PNG wants, so nothing is flipped.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::Error(Str("screenshot ", path, ": cannot write the file"));
        return false;
    }
    return true;
}

}  // namespace engine
