/*
 * Feeds scripted keys, axes and touches into the input system and checks what game code would read
 * from it. Scripted events take effect on the next world step, so a step comes between each script
 * call and its check. The last two tests add a canvas with an on-screen stick or button and drive
 * it by touch, covering the path from touch through UI to named axes and buttons.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/on_screen_controls.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

namespace engine::test {

// The world owns the input system and is declared first, because the reference below it is
// initialised from it.
struct InputWorld {
    World world;
    Input& input = world.Emplace<Input>(world);
    void Step() { world.Step(1.0 / 60); }
};

// Space is bound to Jump, so key and button queries report the same press. The down and up edges
// each last one step, while the held state stays true in between.
TEST(Input, PressedThisFrameLastsExactlyOneFrame) {
    InputWorld w;
    w.input.ScriptKey("Space", true);
    w.Step();
    EXPECT_TRUE(w.input.GetButtonDown("Jump"));
    EXPECT_TRUE(w.input.GetKeyDown("Space"));
    EXPECT_TRUE(w.input.GetButton("Jump"));
    w.Step();
    EXPECT_FALSE(w.input.GetButtonDown("Jump"));
    EXPECT_TRUE(w.input.GetButton("Jump"));
    w.input.ScriptKey("Space", false);
    w.Step();
    EXPECT_TRUE(w.input.GetButtonUp("Jump"));
    w.Step();
    EXPECT_FALSE(w.input.GetButtonUp("Jump"));
}

// The keys stay held when Alt goes down, so the same Left key moves from the Horizontal axis (-1
// to 0) to Mouse X, which turns negative.
TEST(Input, KeyboardFeedsTheNamedAxesAndButtons) {
    InputWorld w;
    w.input.ScriptKey("W", true);
    w.input.ScriptKey("Left", true);
    w.input.ScriptKey("LeftShift", true);
    w.input.ScriptKey("E", true);
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Vertical"), 1);
    EXPECT_EQ(w.input.GetAxis("Horizontal"), -1);
    EXPECT_TRUE(w.input.GetButton("Run"));
    EXPECT_TRUE(w.input.GetButton("Pee"));
    // With Alt the arrows turn the camera instead.
    w.input.ScriptKey("LeftAlt", true);
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 0);
    EXPECT_LT(w.input.GetAxis("Mouse X"), 0);
    w.input.ScriptKey("Left", false);
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Mouse X"), 0);
    // A scripted axis holds once the keyboard lets go of the stick.
    w.input.ScriptKey("W", false);
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Vertical"), 0);
    w.input.ScriptAxis("Horizontal", 0.25f);
    // Two steps, to show that the scripted value is not cleared after one frame.
    w.Step();
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 0.25f);
}

// A touch that starts and ends between two frames is spread over two: Began in the first, Ended in
// the second, gone in the third. Without this, code polling once per frame would miss the tap.
TEST(Input, TouchesGoThroughTheirPhasesAndAQuickTapIsNotLost) {
    InputWorld w;
    w.input.ScriptTouchDown(3, {10, 10});
    w.input.ScriptTouchUp(3);  // down and up before one frame
    w.Step();
    ASSERT_EQ(w.input.touchCount(), 1);
    EXPECT_EQ(w.input.touches()[0].phase, TouchPhase::Began);
    w.Step();
    ASSERT_EQ(w.input.touchCount(), 1);
    EXPECT_EQ(w.input.touches()[0].phase, TouchPhase::Ended);
    w.Step();
    EXPECT_EQ(w.input.touchCount(), 0);

    w.input.ScriptTouchDown(1, {0, 0});
    w.Step();
    w.input.ScriptTouchMove(1, {5, 0});
    w.Step();
    EXPECT_EQ(w.input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(w.input.touches()[0].deltaPosition, Vec2(5, 0));
    w.Step();
    EXPECT_EQ(w.input.touches()[0].phase, TouchPhase::Stationary);
    // The second argument makes the touch end as Canceled and not as Ended.
    w.input.ScriptTouchUp(1, true);
    w.Step();
    EXPECT_EQ(w.input.touches()[0].phase, TouchPhase::Canceled);
}

TEST(OnScreenStick, WritesRawAxesFromTheKnobOffset) {
    InputWorld w;
    auto& ui = w.world.Emplace<UISystem>(w.world);
    auto* canvas = w.world.CreateGameObject("Rig");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* go = w.world.CreateGameObject("Stick");
    go->transform().SetParent(&canvas->transform(), false);
    go->AddComponent<RectTransform>()->sizeDelta = Vec2(300, 300);
    go->AddComponent<Image>();
    auto* stick = go->AddComponent<OnScreenStick>();
    stick->movementRange = 100;
    (void)ui;
    // Centre of the stick on screen; the touches below are offsets from it.
    const Vec2 c(960, 540);
    struct Case {
        Vec2 at, want;
    };
    w.input.ScriptTouchDown(0, c + Vec2(50, 0));
    w.Step();
    EXPECT_NEAR(w.input.GetAxisRaw("Horizontal"), 0.5f, 1e-4f);
    // The offset is divided by the range of 100 and limited by length, not per axis. (0, 25) gives
    // 0.25; (300, 400) is 500 long and becomes (0.6, 0.8), where a per-axis limit would give (1,
    // 1). That point also lies outside the 300-wide image, so the drag must go on beyond its edge.
    for (Case k : {Case{{-100, 0}, {-1, 0}}, Case{{0, 25}, {0, 0.25f}}, Case{{300, 400}, {0.6f, 0.8f}}}) {
        w.input.ScriptTouchMove(0, c + k.at);
        w.Step();
        EXPECT_NEAR(w.input.GetAxisRaw("Horizontal"), k.want.x, 1e-4f);
        EXPECT_NEAR(w.input.GetAxisRaw("Vertical"), k.want.y, 1e-4f);
    }
    w.input.ScriptTouchUp(0);
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 0);
    EXPECT_EQ(w.input.GetAxis("Vertical"), 0);
    // Switched off, the rig writes nothing.
    w.input.SetOnScreenControls(false);
    w.input.ScriptTouchDown(0, c + Vec2(50, 0));
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 0);
}

// A held touch must behave like a held key: the down edge shows for one step, the button stays
// held, and the up edge follows the release.
TEST(OnScreenButton, HoldsItsButtonWhilePressed) {
    InputWorld w;
    w.world.Emplace<UISystem>(w.world);
    auto* canvas = w.world.CreateGameObject("Rig");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* go = w.world.CreateGameObject("Jump");
    go->transform().SetParent(&canvas->transform(), false);
    go->AddComponent<RectTransform>();
    go->AddComponent<Image>();
    go->AddComponent<OnScreenButton>()->buttonName = "Jump";
    w.input.ScriptTouchDown(0, {960, 540});
    w.Step();
    EXPECT_TRUE(w.input.GetButtonDown("Jump"));
    w.Step();
    EXPECT_TRUE(w.input.GetButton("Jump"));
    EXPECT_FALSE(w.input.GetButtonDown("Jump"));
    w.input.ScriptTouchUp(0);
    w.Step();
    EXPECT_TRUE(w.input.GetButtonUp("Jump"));
}

}  // namespace engine::test
