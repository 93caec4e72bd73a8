/*
 * Drives buttons, sliders and scroll views with scripted touches and checks which control reacts.
 * A scripted touch takes effect on the next Step(), so a press, move or release is followed by a
 * step before the result is read. The default screen has its centre at (960, 540), where centred
 * elements placed at {0, 0} sit, so touches can be worked out from sizes alone. At the end the
 * demo scene is built and clicked in the same way.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace engine::test {

// The listener captures this, so the counter must not move or go away while the button can still
// click.
struct Clicks {
    int n = 0;
    void Watch(Button* b) {
        b->onClick.AddListener([this] { ++n; });
    }
};

TEST(Routing, TheTopmostTargetGetsThePressByCanvasOrderThenHierarchy) {
    UIWorld w;
    auto* high = w.Canvas(5);
    auto* low = w.Canvas(0);  // created later but sorted below
    auto* under = w.Rect(low, "Under", {0, 0}, {300, 300});
    auto* a = w.Rect(high, "A", {0, 0}, {200, 200});
    auto* b = w.Rect(high, "B", {0, 0}, {100, 100});  // later sibling: on top of A
    Clicks ca, cb, cu;
    ca.Watch(a->AddComponent<Button>());
    cb.Watch(b->AddComponent<Button>());
    cu.Watch(under->AddComponent<Button>());
    // From the centre, B reaches 50, A 100 and Under 150. The centre tap could hit any of them,
    // the one 80 to the right misses B, and the one 130 to the right leaves only Under.
    w.Tap({960, 540});
    EXPECT_EQ(cb.n, 1);
    EXPECT_EQ(ca.n + cu.n, 0);
    w.Tap({960 + 80, 540});  // outside B, inside A
    EXPECT_EQ(ca.n, 1);
    w.Tap({960 + 130, 540});  // only the low canvas
    EXPECT_EQ(cu.n, 1);
    EXPECT_EQ(cb.n, 1);
}

TEST(Routing, CanvasGroupsStopThePress) {
    struct Case {
        const char* name;
        bool interactable, blocks;
        int underClicks, buttonClicks;
        bool taken;
    };
    // A non-interactable group that blocks eats the press; a non-blocking one lets it through to
    // what lies below; neither lets its own button click.
    for (Case c : {Case{"open", true, true, 0, 1, true}, Case{"non-interactable", false, true, 0, 0, true},
                   Case{"non-blocking", true, false, 1, 0, true}}) {
        SCOPED_TRACE(c.name);
        UIWorld w;
        auto* canvas = w.Canvas();
        auto* under = w.Rect(canvas, "Under", {0, 0}, {400, 400});
        auto* overlay = w.Rect(canvas, "Overlay", {0, 0}, {400, 400}, false);
        auto* g = overlay->AddComponent<CanvasGroup>();
        g->interactable = c.interactable;
        g->blocksRaycasts = c.blocks;
        auto* button = w.Rect(overlay, "Button", {0, 0}, {100, 100});
        Clicks cu, cb;
        cu.Watch(under->AddComponent<Button>());
        cb.Watch(button->AddComponent<Button>());
        w.input.ScriptTouchDown(0, {960, 540});
        w.Step();
        // Read while the finger is down. It holds in each case, since a press that the overlay
        // lets through is taken by Under.
        EXPECT_EQ(w.ui.pointerTaken(), c.taken);
        w.input.ScriptTouchUp(0);
        w.Step(2);
        EXPECT_EQ(cu.n, c.underClicks);
        EXPECT_EQ(cb.n, c.buttonClicks);
    }
}

TEST(Routing, EmptyScreenLeavesThePointerToTheWorld) {
    UIWorld w;
    auto* canvas = w.Canvas();
    w.Rect(canvas, "Small", {0, 0}, {10, 10});
    // The touch is in the screen's corner, inside the canvas but far from the small image: a
    // canvas by itself must not take a press.
    w.input.ScriptTouchDown(0, {10, 10});
    w.Step();
    EXPECT_FALSE(w.ui.pointerTaken());
    EXPECT_FALSE(w.ui.TookPointer(0));
}

TEST(Button, OneTapInvokesTheListenersOnce) {
    UIWorld w;
    auto* go = w.Rect(w.Canvas(), "Button", {0, 0}, {100, 100});
    auto* b = go->AddComponent<Button>();
    std::vector<int> order;
    b->onClick.AddListener([&] { order.push_back(1); });
    b->onClick.AddListener([&] { order.push_back(2); });
    w.input.ScriptTouchDown(0, {960, 540});
    w.Step(3);  // held over several frames
    EXPECT_TRUE(b->pressed());
    // The click comes with the release, however long the finger has been down.
    EXPECT_TRUE(order.empty());
    w.input.ScriptTouchUp(0);
    w.Step(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Button, ReleasingOutsideDoesNotClick) {
    UIWorld w;
    auto* go = w.Rect(w.Canvas(), "Button", {0, 0}, {100, 100});
    Clicks c;
    c.Watch(go->AddComponent<Button>());
    w.input.ScriptTouchDown(0, {960, 540});
    w.Step();
    // The button covers 910 to 1010 by 490 to 590, so the finger is off it before it lifts.
    w.input.ScriptTouchMove(0, {100, 100});
    w.Step();
    w.input.ScriptTouchUp(0);
    w.Step(2);
    EXPECT_EQ(c.n, 0);
}

TEST(Button, DisabledButtonsNeitherClickNorRunWhenAsked) {
    UIWorld w;
    auto* go = w.Rect(w.Canvas(), "Button", {0, 0}, {100, 100});
    auto* b = go->AddComponent<Button>();
    Clicks c;
    c.Watch(b);
    b->interactable = false;
    w.Tap({960, 540});
    // A click asked for by code skips the touch routing, so interactable has to stop this way in
    // as well.
    b->Click();
    EXPECT_EQ(c.n, 0);
    EXPECT_EQ(go->GetComponent<Image>()->stateTint, b->disabledColor);
    // The press still belongs to the UI: a disabled button is not a hole to the world.
    w.input.ScriptTouchDown(0, {960, 540});
    w.Step();
    EXPECT_TRUE(w.ui.pointerTaken());
    w.input.ScriptTouchUp(0);
    w.Step(2);
    // The count going from 0 to 1 here shows that interactable held the clicks back, not a missing
    // listener.
    b->interactable = true;
    b->Click();
    EXPECT_EQ(c.n, 1);
}

TEST(Slider, DraggingSetsTheValueAndStretchesTheFill) {
    UIWorld w;
    auto* go = w.Rect(w.Canvas(), "Slider", {0, 0}, {400, 40});
    auto* fill = w.Rect(go, "Fill", {0, 0}, {0, 0});
    auto* s = go->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    s->fillRect = fill->GetComponent<RectTransform>();
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The slider spans x = 760 to 1160. A press 100 along gives 100 / 400 * 10 = 2.5, and 300
    // along gives 7.5, which becomes 8.
    w.input.ScriptTouchDown(0, {760 + 100, 540});
    w.Step();
    w.input.ScriptTouchMove(0, {760 + 300, 540});
    w.Step();
    w.input.ScriptTouchMove(0, {5000, 540});
    w.Step();
    w.input.ScriptTouchUp(0);
    w.Step();
    EXPECT_EQ(seen, (std::vector<float>{3, 8, 10}));  // 2.5 rounds up, past the end clamps
    // The fill grows by its right anchor, which holds the value's share of the range, here 10 /
    // 10.
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 1.0f);
}

TEST(ScrollRect, DragScrollsWithinBoundsAndButtonsInsideDoNotClick) {
    UIWorld w;
    auto* view = w.Rect(w.Canvas(), "View", {0, 0}, {300, 300});
    view->AddComponent<RectMask>();
    auto* sr = view->AddComponent<ScrollRect>();
    auto* content = w.Rect(view, "Content", {0, 0}, {300, 900}, false);
    auto* crt = content->GetComponent<RectTransform>();
    // The content hangs from the view's top and stretches across it, so sizeDelta adds no width
    // and sets the height to 900. An anchored y of 0 then means scrolled to the top.
    crt->anchorMin = Vec2(0, 1);
    crt->anchorMax = Vec2(1, 1);
    crt->pivot = Vec2(0.5f, 1);
    crt->sizeDelta = Vec2(0, 900);
    sr->content = crt;
    // Without inertia the content stays where the finger left it, so exact positions can be
    // compared.
    sr->inertia = false;
    auto* item = w.Rect(content, "Item", {0, -50}, {280, 80});
    Clicks c;
    c.Watch(item->AddComponent<Button>());
    w.Step();
    // 1 is the top of the content and 0 the bottom.
    EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 1);
    Vec2 p(960, 540 + 100);
    w.input.ScriptTouchDown(0, p);
    w.Step();
    // Four moves of 50 pull the content up by 200 in total.
    for (int i = 1; i <= 4; ++i) {
        w.input.ScriptTouchMove(0, p + Vec2(0, 50.0f * i));
        w.Step();
    }
    w.input.ScriptTouchUp(0);
    w.Step(2);
    EXPECT_EQ(c.n, 0);
    EXPECT_NEAR(crt->anchoredPosition.y, 200, 0.01f);
    // Dragging far past the end stops at the bottom of the content.
    w.input.ScriptTouchDown(0, p);
    w.Step();
    w.input.ScriptTouchMove(0, p + Vec2(0, 2000));
    w.Step();
    w.input.ScriptTouchUp(0);
    w.Step();
    // The content can travel 900 - 300 = 600; the rest of the drag is dropped.
    EXPECT_NEAR(crt->anchoredPosition.y, 600, 0.01f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST(ScrollRect, InertiaCoastsAfterReleaseAndSlowsDown) {
    UIWorld w;
    auto* view = w.Rect(w.Canvas(), "View", {0, 0}, {300, 300});
    auto* sr = view->AddComponent<ScrollRect>();
    // 3000 high in a view of 300 leaves 2700 to scroll, so the end does not cut the coasting
    // short.
    auto* content = w.Rect(view, "Content", {0, 0}, {300, 3000});
    auto* crt = content->GetComponent<RectTransform>();
    crt->anchorMin = crt->anchorMax = crt->pivot = Vec2(0.5f, 1);
    sr->content = crt;
    Vec2 p(960, 540);
    w.input.ScriptTouchDown(0, p);
    w.Step();
    for (int i = 1; i <= 3; ++i) {
        w.input.ScriptTouchMove(0, p + Vec2(0, 20.0f * i));
        w.Step();
    }
    w.input.ScriptTouchUp(0);
    w.Step();
    // Read after the step that handles the release, so later movement happens without a finger.
    float atRelease = crt->anchoredPosition.y;
    float v0 = sr->velocity().y;
    w.Step(30);
    EXPECT_GT(crt->anchoredPosition.y, atRelease + 50);
    EXPECT_LT(sr->velocity().y, v0);
}

}  // namespace engine::test

#include "engine/ui/demo_scene.h"

namespace engine::test {

TEST(UIDemo, BuildsTypesAndClicksHeadless) {
    UIWorld w;
    BuildUIDemo(w.world);
    // Gives the title time to type itself out, as the check wants the complete string with its
    // tags.
    w.Step(150);
    EXPECT_EQ(w.world.Find("UIDemo/Panel/Title")->GetComponent<Text>()->text,
              "Welcome to <b>Wildkeep</b>, <color=#ffcc33>keeper</color>!");
    w.Tap({960 - 400, 540 + 180});  // "Feed"
    EXPECT_EQ(w.world.Find("UIDemo/Panel/Status/Label")->GetComponent<Text>()->text, "Clicks: 1");
    EXPECT_FALSE(w.ui.drawList().batches.empty());
}

}  // namespace engine::test
