#pragma once
// Named axes, buttons, keys and touches for one World. Backends (keyboard and mouse, touch, on-screen
// controls, the headless script) write into it during the input phase; components read it.
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};  // screen pixels, origin bottom left
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

class Input : public Service {
public:
    explicit Input(World& world);
    ~Input() override;

    // Axes: "Horizontal", "Vertical", "Mouse X", "Mouse Y"... 0 when never written.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const { return GetAxis(name); }
    // Buttons: "Jump", "Run", "Pee"...: held, pressed this frame, released this frame.
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    // Keys by name: "Space", "Escape", "KeypadEnter", "P", "O"...
    bool GetKey(const std::string& name) const { return GetButton("key:" + name); }
    bool GetKeyDown(const std::string& name) const { return GetButtonDown("key:" + name); }
    bool GetKeyUp(const std::string& name) const { return GetButtonUp("key:" + name); }

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    Vec2 mousePosition() const { return mouse_; }

    // Writers (backends, on-screen controls, scripts). Axis values hold until written again.
    void SetAxis(const std::string& name, float value) { axes_[name] = value; }
    void SetButton(const std::string& name, bool held);
    void SetKey(const std::string& name, bool held) { SetButton("key:" + name, held); }
    void SetTouches(std::vector<Touch> t) { touches_ = std::move(t); }
    void SetMousePosition(Vec2 p) { mouse_ = p; }

    // Backends. Events from the window and from scripts are queued and applied at the start of the next
    // input phase, so a press always reads as "this frame" for exactly one whole frame.
    // The window hands every SDL_Event here (as const SDL_Event*); no SDL type appears in this header.
    void HandleSdlEvent(const void* sdlEvent);
    // Screen size in pixels, for flipping window coordinates (y down) to ours (y up).
    void SetScreenSize(Vec2 size) { screen_ = size; }
    Vec2 screenSize() const { return screen_; }

    // The scripted backend (headless runner, tests). Positions are screen pixels, origin bottom left.
    void ScriptAxis(const std::string& name, float value);
    void ScriptButton(const std::string& name, bool held);
    void ScriptKey(const std::string& name, bool held);
    void ScriptTouchDown(int fingerId, Vec2 position);
    void ScriptTouchMove(int fingerId, Vec2 position);
    void ScriptTouchUp(int fingerId, bool canceled = false);

    // The on-screen rig (stick, drag area, buttons) reads the pointer only while this is on.
    bool onScreenControls() const { return onScreenControls_; }
    void SetOnScreenControls(bool on) { onScreenControls_ = on; }

    // Mouse drag to "Mouse X"/"Mouse Y": axis units per pixel.
    float mouseSensitivity = 0.1f;

private:
    enum class EvKind { Axis, Button, Key, TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, Wheel };
    struct Event {
        EvKind kind;
        std::string name;
        float value = 0;
        int finger = 0;
        Vec2 pos{0};
    };
    struct TouchState {
        Vec2 pos{0}, lastPos{0};
        bool began = false, ended = false, canceled = false;
    };
    void BeginFrame();
    bool ApplyEvent(const Event& e, std::set<int>& blocked);
    void KeyChanged(const std::string& key, bool held);
    void UpdateKeyboardAxes();
    void RebuildTouches();

    int hook_ = 0;
    Vec2 screen_{1920, 1080};
    bool onScreenControls_ = true;
    std::deque<Event> queue_;
    std::map<int, TouchState> touchStates_;
    std::set<std::string> keysHeld_;
    bool keyboardMoved_ = false, keyboardLook_ = false, mouseLook_ = false;
    bool mouseDown_ = false, rightDown_ = false, backendTouches_ = false;


    struct Button {
        bool held = false;
        int64_t downFrame = -1, upFrame = -1;
    };
    World& world_;
    std::unordered_map<std::string, float> axes_;
    std::unordered_map<std::string, Button> buttons_;
    std::vector<Touch> touches_;
    Vec2 mouse_{0};
};

}  // namespace engine
