/*
 * Wraps an SDL window and its OpenGL context as one object. The constructor starts the SDL
 * subsystems, sets the context attributes, then makes the window and the context; the destructor
 * undoes this in reverse. Between them the owner pumps events, makes the context current, draws
 * and swaps.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include <stdexcept>

namespace engine {

Window::Window(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open the video device: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own framebuffers
    auto* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        // A constructor that throws never reaches the destructor, so each failure path has to
        // release what was made so far.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError());
    }
    window_ = w;
    context_ = ctx;
    // The swap interval applies to the current context, and creating the context has just made it
    // current.
    SetVsync(true);
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    // Balances the constructor's SDL_InitSubSystem; SDL counts these calls, so other users of the
    // subsystems keep them.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PumpEvents(const EventHandler& handler) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The flag is never reset, so once a close is requested every later call returns false
        // too. The event still goes to the handler, and the rest of the queue is drained.
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            closeRequested_ = true;
        if (handler) handler(e);
    }
    return !closeRequested_;
}

void Window::SetVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }
void Window::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }
void Window::MakeCurrent() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)); }
void Window::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h); }

}  // namespace engine
