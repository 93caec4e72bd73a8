#include "engine/input/input.h"

namespace engine {

Input::Input(World& world) : world_(world) {}
Input::~Input() = default;

float Input::GetAxis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input::GetButton(const std::string& name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

// A press or release written during frame N's input phase (or later in frame N) reads as "this frame"
// for the whole of frame N and not after.
bool Input::GetButtonDown(const std::string& name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.downFrame == world_.time().frameCount();
}

bool Input::GetButtonUp(const std::string& name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.upFrame == world_.time().frameCount();
}

void Input::SetButton(const std::string& name, bool held) {
    Button& b = buttons_[name];
    if (b.held == held) return;
    b.held = held;
    (held ? b.downFrame : b.upFrame) = world_.time().frameCount();
}

}  // namespace engine
