/*
 * Test scaffold that builds a small UI scene in its own world and drives it by fixed frames, with
 * scripted touches going in through the input system.
 */
#pragma once
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine::test {

// A world with input and a UI on a screen of the given size.
struct UIWorld {
    // Must stay declared before the references, since members initialise in declaration order and
    // both are emplaced into this world.
    World world;
    Input& input;
    UISystem& ui;
    explicit UIWorld(Vec2 screen = {1920, 1080})
        : input(world.Emplace<Input>(world)), ui(world.Emplace<UISystem>(world)) {
        ui.SetScreenSize(screen);
        input.SetScreenSize(screen);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
    }
    GameObject* Canvas(int order = 0) {
        auto* go = world.CreateGameObject("Canvas");
        go->AddComponent<RectTransform>();
        // The qualified name is needed because the Canvas method hides the component type inside
        // this struct.
        go->AddComponent<engine::Canvas>()->sortingOrder = order;
        return go;
    }
    // A child rectangle anchored at the parent's centre.
    GameObject* Rect(GameObject* parent, const char* name, Vec2 pos, Vec2 size, bool image = true) {
        auto* go = world.CreateGameObject(name);
        go->transform().SetParent(&parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        if (image) go->AddComponent<Image>();
        return go;
    }
    // Runs three frames in total: one with the touch down, so press and release never share a
    // frame, then two after the release.
    void Tap(Vec2 p) {
        input.ScriptTouchDown(0, p);
        Step();
        input.ScriptTouchUp(0);
        Step(2);
    }
};

}  // namespace engine::test
