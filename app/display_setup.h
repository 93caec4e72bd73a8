#pragma once
// The renderer and window as the options say: a window, an off-screen target for screenshots, or
// nothing at all; plus the per-frame hand-over from the UI and the pointer to world colliders.
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace app {

class Display {
public:
    // wantPixels: a headless run that takes screenshots gets an off-screen target.
    Display(engine::World& world, const Options& options, bool wantPixels);

    // Windowed: hands window events to the input; false once the window was closed.
    bool Pump();
    // Draws the frame just finished (when frames are not drawn anyway) and writes it as a PNG.
    bool Screenshot(const std::string& file, std::string& error);
    // Takes the --screenshot shots that are due; call after each frame.
    void TakeDueShots();
    engine::Renderer& renderer() { return *renderer_; }

private:
    engine::World& world_;
    engine::Renderer* renderer_ = nullptr;
    std::vector<std::pair<double, std::string>> shots_;
};

}  // namespace app
