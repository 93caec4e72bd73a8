// The desktop backend: SDL keyboard, mouse and touch events into the Input queue.
#include <SDL2/SDL.h>

#include "engine/input/input.h"

namespace engine {

namespace {

// The names must match the strings Input::KeyChanged and UpdateKeyboardAxes look up, such as
// "Space" or "LeftShift"; a changed spelling silently stops that key from driving its button or
// axis.
std::string KeyName(SDL_Keycode k) {
    // SDL letter keycodes are the lowercase ASCII codes, so 'd' is 3 past 'a' and becomes "D".
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
    switch (k) {
    case SDLK_SPACE: return "Space";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_RETURN: return "Return";
    case SDLK_KP_ENTER: return "KeypadEnter";
    case SDLK_TAB: return "Tab";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LSHIFT: return "LeftShift";
    case SDLK_RSHIFT: return "RightShift";
    case SDLK_LCTRL: return "LeftControl";
    case SDLK_RCTRL: return "RightControl";
    case SDLK_LALT: return "LeftAlt";
    case SDLK_RALT: return "RightAlt";
    case SDLK_AC_BACK: return "Escape";  // the phone's back button
    default: break;
    }
    // SDL returns an empty string for a key it has no name for; such keys all share "Unknown".
    const char* n = SDL_GetKeyName(k);
    return n && *n ? n : "Unknown";
}

}  // namespace

// Queues input for the next BeginFrame, while the mouse button flags and screen size change at
// once because later events in the same batch are converted with them. The pointer must refer to
// an SDL_Event.
void Input::HandleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // With a height of 1080, a window y of 100 becomes 980.
    auto flip = [&](float x, float y) { return Vec2(x, screen_.y - y); };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) break;
        ScriptKey(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the touch events carry these
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Vec2 p = flip(float(e.button.x), float(e.button.y));
        if (e.button.button == SDL_BUTTON_LEFT) {
            // The mouse acts as finger 0 on desktop.
            if (down) ScriptTouchDown(0, p);
            else ScriptTouchUp(0);
            mouseDown_ = down;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            rightDown_ = down;
        }
        // Value 0 moves the pointer without counting as a look drag, so a right drag that follows
        // measures its delta from the press position.
        queue_.push_back({EvKind::MouseMove, {}, 0, 0, p});
        ScriptKey(e.button.button == SDL_BUTTON_LEFT ? "Mouse0" : e.button.button == SDL_BUTTON_RIGHT ? "Mouse1" : "Mouse2",
                  down);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Vec2 p = flip(float(e.motion.x), float(e.motion.y));
        if (mouseDown_) ScriptTouchMove(0, p);
        // A right-button drag turns the camera; a left drag does so through the on-screen drag area.
        queue_.push_back({EvKind::MouseMove, {}, rightDown_ ? 1.0f : 0.0f, 0, p});
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Fingers are numbered after the mouse's 0.
        int id = 1 + int(e.tfinger.fingerId & 0xffff);
        // SDL gives finger positions as fractions of the window, y down: 0.25 on a 1080 high
        // screen becomes 810.
        Vec2 p(e.tfinger.x * screen_.x, (1.0f - e.tfinger.y) * screen_.y);
        if (e.type == SDL_FINGERDOWN) ScriptTouchDown(id, p);
        else if (e.type == SDL_FINGERMOTION) ScriptTouchMove(id, p);
        else ScriptTouchUp(id);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released while unfocused never arrive: let go of everything.
            for (auto& k : std::set<std::string>(keysHeld_)) ScriptKey(k, false);
            // Canceled rather than ended, so readers of touches can tell a lost touch from a
            // lifted finger.
            for (auto& [id, t] : touchStates_) ScriptTouchUp(id, true);
            mouseDown_ = rightDown_ = false;
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            screen_ = Vec2(float(e.window.data1), float(e.window.data2));
        }
        break;
    default: break;
    }
}

}  // namespace engine
