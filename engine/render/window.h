#pragma once
// The desktop window with its OpenGL context (3.3 core; the renderer keeps to what GLES 3.0 also has).
#include <functional>
#include <string>

union SDL_Event;

namespace engine {

class Window {
public:
    // Throws std::runtime_error naming what failed (no video device, no GL 3.3 context...).
    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    using EventHandler = std::function<void(const SDL_Event&)>;
    // Hands every pending SDL event to handler (the input backend maps them) and tracks resizes.
    // Returns false once the user asked to close the window.
    bool PumpEvents(const EventHandler& handler);
    // Vsync off lets targetFrameRate pace the loop instead.
    void SetVsync(bool on);
    void Swap();
    void MakeCurrent();
    // The drawable size in pixels (may differ from the window size on high-density screens).
    void DrawableSize(int& w, int& h) const;
    bool closeRequested() const { return closeRequested_; }

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool closeRequested_ = false;
};

}  // namespace engine
