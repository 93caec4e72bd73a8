/*
 * Chooses how a run shows itself and ties the world to it: a window, an off-screen target or a
 * null renderer. The constructor settles on the renderer, then adds per-frame hooks that carry the
 * UI's quads to it and pointer input to the world's colliders. The run loop calls Pump before each
 * world step and TakeDueShots after it, and both lean on the same renderer_. The hooks and the
 * quality listener capture this, so the Display must stay at one address and exist for as long as
 * the world steps.
 */
#include "app/display_setup.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider_pointer.h"
#include "engine/platform/device.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"

namespace app {

using namespace engine;

Display::Display(World& w, const Options& o, bool wantPixels) : world_(w), shots_(o.screenshots) {
    auto* device = w.Get<platform::Device>();
    const int width = device ? device->screenWidth() : 1920;
    const int height = device ? device->screenHeight() : 1080;
    try {
        if (!o.headless) {
            // Half the screen, unless that is 640 or less in width or 360 or less in height, where
            // the full measure is used. A 1920x1080 screen gives a 960x540 window; a 1280x720
            // screen keeps 1280x720.
            renderer_ = &Renderer::CreateWindowed(w, width / 2 > 640 ? width / 2 : width, height / 2 > 360 ? height / 2 : height);
            // Vsync paces the frames only when no target frame rate is set; otherwise the run loop
            // sleeps between frames.
            renderer_->window()->SetVsync(w.time().targetFrameRate() <= 0);
            AudioSystem::Of(w).OpenDevice();
        } else if (wantPixels) {
            renderer_ = &Renderer::CreateOffscreen(w, width, height);
            renderer_->drawEveryFrame = false;  // only the frames that are shot
        }
    } catch (const std::exception& e) {
        Log::Error(Str("no display: ", e.what(), "; running without pictures"));
    }
    // From here on renderer_ is never null, which the hooks, Pump and renderer() count on.
    if (!renderer_) renderer_ = &Renderer::CreateNull(w, width, height);

    // the UI's quads go to the renderer once the UI has drawn them
    w.AddHook(Phase::UI, 1000, [this] { renderer_->uiDrawList() = UISystem::Of(world_).drawList(); });
    // a press the UI did not take goes to world colliders, along the main camera's ray
    w.AddHook(Phase::Input, UISystem::kInputOrder + 10, [this] {
        auto* input = world_.Get<Input>();
        if (!input) return;
        auto& pointer = ColliderPointer::Of(world_);
        pointer.uiTookPointer = UISystem::Of(world_).pointerTaken();
        // Only the first touch counts. One that has just ended still gives its position below, but
        // as not held, so the collider pointer sees the release where it happened.
        const bool held = !input->touches().empty() && input->touches()[0].phase != TouchPhase::Ended &&
                          input->touches()[0].phase != TouchPhase::Canceled;
        const Vec2 at = input->touches().empty() ? input->mousePosition() : input->touches()[0].position;
        ViewRay ray;
        if (MainCameraRay(world_, at, ray)) pointer.Feed({ray.origin, ray.direction}, at, held);
    });
    if (device) {
        device->AddQualityListener([this](int level) {
            // Levels outside the range are pulled in: -1 becomes 0 and 5 becomes 2.
            renderer_->SetQuality(QualityLevel(std::clamp(level, 0, 2)));
        });
    }
}

bool Display::Pump() {
    Window* window = renderer_->window();
    // A run without a window has nothing to close, so it reports open and keeps the sizes set at
    // start-up.
    if (!window) return true;
    auto* input = world_.Get<Input>();
    const bool open = window->PumpEvents([input](const SDL_Event& e) {
        if (input) input->HandleSdlEvent(&e);
    });
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    const Vec2 size{float(w), float(h)};
    UISystem::Of(world_).SetScreenSize(size);
    if (input) input->SetScreenSize(size);
    return open;
}

bool Display::Screenshot(const std::string& file, std::string& error) {
    if (renderer_->kind() == Renderer::Kind::Null) {
        error = "no pictures in this run (no display could be made)";
        return false;
    }
    if (!renderer_->drawEveryFrame) renderer_->RenderFrame();
    if (!renderer_->Screenshot(file)) {
        error = "could not write " + file;
        return false;
    }
    return true;
}

void Display::TakeDueShots() {
    const double now = world_.time().unscaledTime();
    for (auto it = shots_.begin(); it != shots_.end();) {
        // The small tolerance absorbs rounding in the clock: a shot for 1 s is still taken when
        // the time reads 0.9999999999, not one frame later.
        if (now + 1e-9 >= it->first) {
            std::string error;
            // A shot that fails is logged and dropped like the others, so it is not tried again
            // every frame.
            if (!Screenshot(it->second, error)) Log::Error("screenshot: " + error);
            it = shots_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace app
