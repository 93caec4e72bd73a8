#pragma once
// On-screen controls for touch screens: UI objects that write the same axes and buttons as the
// keyboard. They act only while Input::onScreenControls() is on.
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Input;

// A stick: dragging its knob from the rest position writes raw axes in [-1, 1].
class OnScreenStick : public Component, public UIPointerHandler {
public:
    float movementRange = 100;  // canvas units from the centre to full deflection
    std::string horizontalAxis = "Horizontal", verticalAxis = "Vertical";
    Ref<RectTransform> knob;  // moved with the finger; optional

    Vec2 value() const { return value_; }
    void OnDisable() override { Release(); }
    bool WantsDrag() const override { return true; }
    void OnUIPointerDown(const UIPointer& p) override;
    void OnUIPointerDrag(const UIPointer& p) override;
    void OnUIPointerUp(const UIPointer&, bool) override { Release(); }
    void OnUIPointerCancel() override { Release(); }

private:
    void Write(Vec2 v);
    void Release();
    Vec2 value_{0}, start_{0};
    bool held_ = false;
};

// A camera drag area: finger movement writes "Mouse X"/"Mouse Y" each frame it moves, 0 otherwise.
class OnScreenDragArea : public Component, public UIPointerHandler {
public:
    float sensitivity = 0.1f;  // axis units per screen pixel, as the mouse
    std::string xAxis = "Mouse X", yAxis = "Mouse Y";

    void OnDisable() override { Release(); }
    bool WantsDrag() const override { return true; }
    void OnUIPointerDown(const UIPointer&) override { held_ = true; }
    void OnUIPointerDrag(const UIPointer& p) override;
    void OnUIPointerUp(const UIPointer&, bool) override { Release(); }
    void OnUIPointerCancel() override { Release(); }

private:
    void Release();
    bool held_ = false;
};

// A held button: "Jump", "Run", "Pee"...
class OnScreenButton : public Component, public UIPointerHandler {
public:
    std::string buttonName = "Jump";

    void OnDisable() override { Release(); }
    void OnUIPointerDown(const UIPointer&) override;
    void OnUIPointerUp(const UIPointer&, bool) override { Release(); }
    void OnUIPointerCancel() override { Release(); }

private:
    void Release();
    bool held_ = false;
};

}  // namespace engine
