#include "engine/input/input.h"

#include <algorithm>

namespace engine {

Input::Input(World& world) : world_(world) {
    // Before every other input-phase hook: backends that write axes directly (on-screen controls) run later.
    hook_ = world_.AddHook(Phase::Input, -1000, [this] { BeginFrame(); });
}
Input::~Input() { world_.RemoveHook(hook_); }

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

void Input::ScriptAxis(const std::string& name, float value) { queue_.push_back({EvKind::Axis, name, value}); }
void Input::ScriptButton(const std::string& name, bool held) {
    queue_.push_back({EvKind::Button, name, held ? 1.0f : 0.0f});
}
void Input::ScriptKey(const std::string& name, bool held) { queue_.push_back({EvKind::Key, name, held ? 1.0f : 0.0f}); }
void Input::ScriptTouchDown(int fingerId, Vec2 position) {
    queue_.push_back({EvKind::TouchDown, {}, 0, fingerId, position});
}
void Input::ScriptTouchMove(int fingerId, Vec2 position) {
    queue_.push_back({EvKind::TouchMove, {}, 0, fingerId, position});
}
void Input::ScriptTouchUp(int fingerId, bool canceled) {
    queue_.push_back({canceled ? EvKind::TouchCancel : EvKind::TouchUp, {}, 0, fingerId, {}});
}

void Input::BeginFrame() {
    // Touches that ended last frame are gone; the rest start the frame unmoved.
    for (auto it = touchStates_.begin(); it != touchStates_.end();) {
        if (it->second.ended) {
            it = touchStates_.erase(it);
        } else {
            it->second.began = false;
            it->second.lastPos = it->second.pos;
            ++it;
        }
    }
    bool wasMouseLook = mouseLook_;
    mouseLook_ = false;
    Vec2 mouseDelta{0};

    // A finger that goes down and up within one frame is seen down this frame and up the next: its later
    // events wait, so no press is lost between frames.
    std::set<int> blocked;
    std::deque<Event> later;
    while (!queue_.empty()) {
        Event e = std::move(queue_.front());
        queue_.pop_front();
        bool touchKind = e.kind == EvKind::TouchDown || e.kind == EvKind::TouchMove || e.kind == EvKind::TouchUp ||
                         e.kind == EvKind::TouchCancel;
        if (touchKind && blocked.count(e.finger)) {
            later.push_back(std::move(e));
            continue;
        }
        if (e.kind == EvKind::MouseMove) {
            if (e.value != 0) mouseDelta += e.pos - mouse_;  // value marks a look drag
            mouse_ = e.pos;
            continue;
        }
        if (!ApplyEvent(e, blocked)) later.push_back(std::move(e));
    }
    queue_ = std::move(later);

    if (mouseDelta != Vec2(0)) {
        SetAxis("Mouse X", mouseDelta.x * mouseSensitivity);
        SetAxis("Mouse Y", mouseDelta.y * mouseSensitivity);
        mouseLook_ = true;
    }
    UpdateKeyboardAxes();
    if (!mouseLook_ && !keyboardLook_ && wasMouseLook) {
        SetAxis("Mouse X", 0);
        SetAxis("Mouse Y", 0);
    }
    RebuildTouches();
}

// False when the event must wait for the next frame.
bool Input::ApplyEvent(const Event& e, std::set<int>& blocked) {
    switch (e.kind) {
    case EvKind::Axis: SetAxis(e.name, e.value); return true;
    case EvKind::Button: SetButton(e.name, e.value != 0); return true;
    case EvKind::Key: KeyChanged(e.name, e.value != 0); return true;
    case EvKind::TouchDown: {
        auto it = touchStates_.find(e.finger);
        if (it != touchStates_.end()) {
            if (!it->second.ended) return true;  // already down: a repeated down is ignored
            blocked.insert(e.finger);  // ended this frame: the new touch begins next frame
            return false;
        }
        TouchState t;
        t.pos = t.lastPos = e.pos;
        t.began = true;
        touchStates_[e.finger] = t;
        return true;
    }
    case EvKind::TouchMove: {
        auto it = touchStates_.find(e.finger);
        if (it != touchStates_.end() && !it->second.ended) it->second.pos = e.pos;
        return true;
    }
    case EvKind::TouchUp:
    case EvKind::TouchCancel: {
        auto it = touchStates_.find(e.finger);
        if (it == touchStates_.end() || it->second.ended) return true;
        if (it->second.began) {
            blocked.insert(e.finger);
            return false;
        }
        it->second.ended = true;
        it->second.canceled = e.kind == EvKind::TouchCancel;
        return true;
    }
    default: return true;
    }
}

void Input::KeyChanged(const std::string& key, bool held) {
    if (held) keysHeld_.insert(key);
    else keysHeld_.erase(key);
    SetKey(key, held);
    // Named buttons fed by the keyboard.
    auto anyHeld = [&](std::initializer_list<const char*> names) {
        for (auto* n : names)
            if (keysHeld_.count(n)) return true;
        return false;
    };
    if (key == "Space") SetButton("Jump", held);
    if (key == "LeftShift" || key == "RightShift") SetButton("Run", anyHeld({"LeftShift", "RightShift"}));
    if (key == "E") SetButton("Pee", held);
    if (key == "Escape") SetButton("Cancel", held);
    if (key == "Return" || key == "KeypadEnter") SetButton("Submit", anyHeld({"Return", "KeypadEnter"}));
}

void Input::UpdateKeyboardAxes() {
    auto k = [&](const char* n) { return keysHeld_.count(n) ? 1.0f : 0.0f; };
    // Arrow keys with Alt or Ctrl turn the camera instead of moving.
    bool look = k("LeftAlt") + k("RightAlt") + k("LeftControl") + k("RightControl") > 0;
    float arrowsX = k("Right") - k("Left"), arrowsY = k("Up") - k("Down");
    float moveX = std::clamp(k("D") - k("A") + (look ? 0 : arrowsX), -1.0f, 1.0f);
    float moveY = std::clamp(k("W") - k("S") + (look ? 0 : arrowsY), -1.0f, 1.0f);
    // Write only while the keyboard drives an axis and once when it lets go, so other sources keep theirs.
    bool moving = moveX != 0 || moveY != 0;
    if (moving || keyboardMoved_) {
        SetAxis("Horizontal", moveX);
        SetAxis("Vertical", moveY);
    }
    keyboardMoved_ = moving;
    bool looking = look && (arrowsX != 0 || arrowsY != 0);
    if (looking) {
        // About what a steady mouse drag gives at 60 frames a second.
        float rate = world_.time().unscaledDeltaTime() * 60.0f;
        SetAxis("Mouse X", arrowsX * rate);
        SetAxis("Mouse Y", arrowsY * rate);
        mouseLook_ = true;
    } else if (keyboardLook_) {
        SetAxis("Mouse X", 0);
        SetAxis("Mouse Y", 0);
    }
    keyboardLook_ = looking;
}

void Input::RebuildTouches() {
    // Touches set directly with SetTouches stay until a backend has touches of its own.
    if (touchStates_.empty() && !backendTouches_) return;
    backendTouches_ = !touchStates_.empty();
    touches_.clear();
    for (auto& [id, t] : touchStates_) {
        Touch out;
        out.fingerId = id;
        out.position = t.pos;
        out.deltaPosition = t.pos - t.lastPos;
        if (t.began) out.phase = TouchPhase::Began;
        else if (t.ended) out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else if (out.deltaPosition != Vec2(0)) out.phase = TouchPhase::Moved;
        else out.phase = TouchPhase::Stationary;
        touches_.push_back(out);
    }
}

}  // namespace engine
