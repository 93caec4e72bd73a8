// click finds a button by name or path and refuses ones a player could not press.
#include <gtest/gtest.h>

#include "app/scene_queries.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// A world with one HUD canvas. Every button made by Add bumps the same counter, so clicks tells
// how many presses got through to a listener.
struct Panel {
    World w;
    GameObject* canvas;
    int clicks = 0;
    Panel() {
        canvas = w.CreateGameObject("HUD");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    Button* Add(const char* name, Vec2 pos, GameObject* parent = nullptr) {
        auto* go = w.CreateGameObject(name);
        // Without a parent the button goes directly under the canvas, which gives it a path such
        // as HUD/Next.
        go->transform().SetParent(&(parent ? parent : canvas)->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = {200, 100};
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        // The listener captures this, so a Panel must stay where it was built.
        b->onClick.AddListener([this] { ++clicks; });
        return b;
    }
    bool Click(const std::string& name, std::string& error) {
        // Rects are laid out during a step, so one must run before the click looks at what is
        // visible or covered.
        w.Step(1.0 / 60);  // lay out
        return app::ClickButton(w, name, error);
    }
};

}  // namespace

TEST(Click, PressesAVisibleButtonByNameOrPath) {
    Panel p;
    p.Add("Next", {0, 0});
    std::string error;
    EXPECT_TRUE(p.Click("Next", error)) << error;
    EXPECT_TRUE(p.Click("HUD/Next", error)) << error;
    // Two presses show that the bare name and the path both reached the listener.
    EXPECT_EQ(p.clicks, 2);
}

TEST(Click, RefusesHiddenDisabledFadedAndCoveredButtons) {
    Panel p;
    auto* hidden = p.Add("Hidden", {-400, 0});
    hidden->gameObject().SetActive(false);
    auto* locked = p.Add("Locked", {400, 0});
    locked->interactable = false;
    auto* fadedRoot = p.w.CreateGameObject("Faded");
    fadedRoot->transform().SetParent(&p.canvas->transform(), false);
    fadedRoot->AddComponent<RectTransform>();
    // The alpha sits on the parent, so Ghost is refused for a fade it inherits.
    fadedRoot->AddComponent<CanvasGroup>()->alpha = 0;
    p.Add("Ghost", {0, 300}, fadedRoot);
    p.Add("Under", {0, -300});
    // Same place and size as Under, so it covers that button completely. The other buttons are at
    // least 300 units apart on one axis and do not overlap at 200 by 100.
    p.Add("Over", {0, -300});  // later sibling draws on top

    struct Case {
        const char* name;
        const char* error;
    } cases[] = {
        {"Hidden", "button Hidden is not active"},
        {"Locked", "button Locked is not interactable"},
        {"Ghost", "button Ghost is not visible"},
        {"Under", "button Under is covered by HUD/Over"},
        {"Nobody", "no object named Nobody"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(p.Click(c.name, error)) << c.name;
        EXPECT_EQ(error, c.error);
    }
    // A refusal must also leave the listener uncalled, beyond returning false.
    EXPECT_EQ(p.clicks, 0);
}
