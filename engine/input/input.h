#pragma once
// Named axes, buttons, keys and touches for one World. Backends (keyboard and mouse, touch, on-screen
// controls, the headless script) write into it during the input phase; components read it.
#include <cstdint>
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

private:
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
