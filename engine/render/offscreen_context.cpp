/*
 * Sets up an OpenGL 3.3 core context through EGL with no window or surface. The constructor goes
 * from display to initialisation, API choice and context creation, and ends by making the context
 * current, so OpenGL calls can follow on the same thread. The destructor takes the same steps
 * back.
 */
#include "engine/render/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <stdexcept>
#include <string>

namespace engine {

static std::string EglError(const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " (EGL error 0x%x)", unsigned(eglGetError()));
    return std::string(what) + buf;
}

OffscreenContext::OffscreenContext() {
    EGLDisplay d = EGL_NO_DISPLAY;
    // The entry point belongs to an extension and is looked up at run time; if it is absent or
    // gives no display, the default display is tried.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d == EGL_NO_DISPLAY) throw std::runtime_error(EglError("no EGL display for off-screen rendering"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) throw std::runtime_error(EglError("cannot initialise EGL"));
    // EGL starts out bound to OpenGL ES, so desktop OpenGL must be chosen before the context is
    // created.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(d);
        throw std::runtime_error(EglError("EGL has no desktop OpenGL"));
    }
    const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // no config and no surface: everything draws into framebuffer objects
    EGLContext c = eglCreateContext(d, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
    if (c == EGL_NO_CONTEXT) {
        eglTerminate(d);
        throw std::runtime_error(EglError("cannot create an off-screen OpenGL 3.3 context"));
    }
    display_ = d;
    context_ = c;
    MakeCurrent();
}

OffscreenContext::~OffscreenContext() {
    if (display_) {
        // The context is released first, because EGL puts off destroying one that is still
        // current.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        eglTerminate(display_);
        eglReleaseThread();  // EGL keeps per-thread state until told to let it go
    }
}

// A current context belongs to the calling thread, so a thread must call this before it issues
// OpenGL calls, and no other thread may hold the context then.
void OffscreenContext::MakeCurrent() {
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
        throw std::runtime_error(EglError("cannot make the off-screen context current"));
}

}  // namespace engine
