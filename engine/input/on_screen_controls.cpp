/*
 * Turns UI pointer events into axis and button writes on the world's Input. A press sets held_,
 * drags write only while it is set, and Release puts the written axes back to zero or the button
 * back up. Pointer up, cancel and disable all lead to Release, which acts once per press.
 */
#include "engine/input/on_screen_controls.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

namespace {
Input* ActiveInput(World& w) {
    auto* in = w.Get<Input>();
    return in && in->onScreenControls() ? in : nullptr;
}
}  // namespace

void OnScreenStick::OnUIPointerDown(const UIPointer& p) {
    if (!ActiveInput(world())) return;
    held_ = true;
    // The rest position is the stick's centre, so a press off-centre deflects at once.
    auto* rt = GetComponent<RectTransform>();
    start_ = rt ? Vec2(rt->toScreen() * Vec3(rt->rect().center(), 1)) : p.pressPosition;
    OnUIPointerDrag(p);
}

void OnScreenStick::OnUIPointerDrag(const UIPointer& p) {
    if (!held_) return;
    // Screen pixels become canvas units before the range applies: 150 pixels at scale 2 is 75
    // units, or 0.75 with a range of 100.
    Vec2 d = (p.position - start_) / std::max(p.canvasScale, 1e-6f);
    float range = std::max(movementRange, 1e-3f);
    if (glm::length(d) > range) d = glm::normalize(d) * range;
    if (knob) knob->anchoredPosition = d;
    Write(d / range);
}

void OnScreenStick::Write(Vec2 v) {
    value_ = v;
    // Does not ask whether the controls are on, so a release still centres the axes after they
    // were switched off mid-press.
    if (auto* in = world().Get<Input>()) {
        in->SetAxis(horizontalAxis, v.x);
        in->SetAxis(verticalAxis, v.y);
    }
}

void OnScreenStick::Release() {
    if (!held_) return;
    held_ = false;
    if (knob) knob->anchoredPosition = Vec2(0);
    Write(Vec2(0));
}

void OnScreenDragArea::OnUIPointerDrag(const UIPointer& p) {
    auto* in = ActiveInput(world());
    if (!held_ || !in) return;
    in->SetAxis(xAxis, p.delta.x * sensitivity);
    in->SetAxis(yAxis, p.delta.y * sensitivity);
}

void OnScreenDragArea::Release() {
    if (!held_) return;
    held_ = false;
    if (auto* in = world().Get<Input>()) {
        in->SetAxis(xAxis, 0);
        in->SetAxis(yAxis, 0);
    }
}

void OnScreenButton::OnUIPointerDown(const UIPointer&) {
    auto* in = ActiveInput(world());
    if (!in) return;
    held_ = true;
    in->SetButton(buttonName, true);
}

void OnScreenButton::Release() {
    if (!held_) return;
    held_ = false;
    if (auto* in = world().Get<Input>()) in->SetButton(buttonName, false);
}

}  // namespace engine
