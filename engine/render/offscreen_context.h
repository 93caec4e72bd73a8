#pragma once
// An OpenGL 3.3 core context without any display (EGL, Mesa's surfaceless platform): the renderer
// draws into its own framebuffers. Internal to the renderer.
namespace engine {

class OffscreenContext {
public:
    // Throws std::runtime_error when no EGL display or context can be made.
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    void MakeCurrent();

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
