/*
 * Drives ScriptPlayer frame by frame and reads its effect from the Input service, the exit code
 * and the hooks. Rig parses the script, then ticks the player in the world's Input phase, so each
 * Step gives the script one turn. Time moves in frames of 0.1 s, which is why the scripts use
 * multiples of it.
 */
#include <gtest/gtest.h>

#include "app/script_player.h"
#include "engine/core/log.h"

using namespace engine;
using namespace app;

namespace {

struct Rig {
    World w;
    Input* input;
    Trace* trace;
    // Declared after the world, so it is destroyed first.
    std::unique_ptr<ScriptPlayer> player;
    std::vector<std::string> seen;  // button state per frame, "f<frame>:<down|held|up>"

    explicit Rig(const std::string& script, ScriptHooks hooks = {}) {
        input = &w.Emplace<Input>(w);
        trace = &w.Emplace<Trace>(w, nullptr);
        std::vector<ScriptCommand> cmds;
        ScriptError err;
        EXPECT_TRUE(ParseScript(script, cmds, err)) << err.message;
        player = std::make_unique<ScriptPlayer>(w, cmds, std::move(hooks));
        // The hook captures this, so a Rig must not be copied or moved while its world can still
        // step.
        w.AddHook(Phase::Input, 0, [this] { player->Tick(); });
    }
    // Frames of 0.1 s until the given time.
    void RunTo(double t) {
        while (w.time().unscaledTime() + 1e-9 < t && !player->quitRequested()) w.Step(0.1);
    }
};

}  // namespace

TEST(ScriptPlayer, AtIsAbsoluteAndAfterCountsFromThePreviousCommand) {
    Rig r("at 0.3 axis Vertical 1\nafter 0.2 axis Vertical 0.5\nat 0.1 axis Horizontal -1\n");
    r.RunTo(0.2);
    EXPECT_EQ(r.input->GetAxis("Vertical"), 0);
    r.RunTo(0.3);
    EXPECT_EQ(r.input->GetAxis("Vertical"), 1);
    // the third line is already due when the second runs, but commands keep their order
    EXPECT_EQ(r.input->GetAxis("Horizontal"), 0);
    // The second command is due at 0.3 + 0.2 = 0.5 s, and the third follows it in the same frame.
    r.RunTo(0.5);
    EXPECT_EQ(r.input->GetAxis("Vertical"), 0.5f);
    EXPECT_EQ(r.input->GetAxis("Horizontal"), -1);
}

TEST(ScriptPlayer, PressLastsOneFrameAndHoldItsSeconds) {
    Rig r("at 0.1 press Jump\nat 0.1 hold Run 0.3\n");
    r.RunTo(0.1);
    EXPECT_TRUE(r.input->GetButtonDown("Jump"));
    EXPECT_TRUE(r.input->GetButton("Run"));
    // The press is down for the frame at 0.1 s and reports up on the next one. The hold started at
    // 0.1 s and lasts until 0.4 s.
    r.w.Step(0.1);
    EXPECT_FALSE(r.input->GetButton("Jump"));
    EXPECT_TRUE(r.input->GetButtonUp("Jump"));
    EXPECT_TRUE(r.input->GetButton("Run"));
    r.RunTo(0.4);
    EXPECT_FALSE(r.input->GetButton("Run"));
}

TEST(ScriptPlayer, WaitForTraceHoldsLaterCommandsUntilTheEventOrTimesOutWithCode5) {
    Rig r("at 0 wait-for-trace mark \"door open\" 1\nafter 0 axis Vertical 1\n");
    r.RunTo(0.5);
    // The kind matches but the text does not, so the wait goes on.
    r.trace->Emit("mark", {{"text", "door shut"}});
    r.w.Step(0.1);
    EXPECT_EQ(r.input->GetAxis("Vertical"), 0);
    r.trace->Emit("mark", {{"text", "door open"}});
    // One step is enough both to end the wait and to run the "after 0" command behind it.
    r.w.Step(0.1);
    EXPECT_EQ(r.input->GetAxis("Vertical"), 1);
    EXPECT_EQ(r.player->exitCode(), 0);

    Log::SetStderr(false);
    // The wait expires after 0.5 s, before the quit at 1 s, so the run ends with the timeout code.
    Rig t("at 0 wait-for-trace screen_view Never 0.5\nat 1 quit\n");
    t.RunTo(2);
    Log::SetStderr(true);
    EXPECT_TRUE(t.player->quitRequested());
    EXPECT_EQ(t.player->exitCode(), 5);
}

TEST(ScriptPlayer, CommandsWithoutTheirHookFailWithCode2) {
    Log::SetStderr(false);
    // The script parses without trouble; the failure comes at run time, when click finds no hook
    // to call.
    Rig r("at 0 click Start\n");
    r.RunTo(0.1);
    Log::SetStderr(true);
    EXPECT_EQ(r.player->exitCode(), 2);
}

TEST(ScriptPlayer, ClickGoesThroughItsHookAndReportsItsError) {
    ScriptHooks hooks;
    std::vector<std::string> clicked;
    // Returning false with err set is how a hook reports failure to the player.
    hooks.click = [&](const std::string& name, std::string& err) {
        if (name == "Hidden") {
            err = "button Hidden is not visible";
            return false;
        }
        clicked.push_back(name);
        return true;
    };
    Log::SetStderr(false);
    Rig r("at 0 click Menu/Start\nat 0.2 click Hidden\nat 0.4 click Never\n", hooks);
    r.RunTo(1);
    Log::SetStderr(true);
    // The path reaches the hook unchanged. The failed click on Hidden ends the script, so Never is
    // not recorded.
    EXPECT_EQ(clicked, std::vector<std::string>{"Menu/Start"});
    EXPECT_EQ(r.player->exitCode(), 2);
}

TEST(ScriptPlayer, SwipeMovesOneTouchAcrossTheScreenAndEndsIt) {
    Rig r("at 0 swipe left\n");
    r.w.Step(0.1);
    ASSERT_EQ(r.input->touchCount(), 1);
    const float startX = r.input->touches()[0].position.x;
    r.RunTo(0.5);
    ASSERT_LE(r.input->touchCount(), 1);
    // The touch may already be gone by now, so the mouse position is used to see how far the swipe
    // went.
    EXPECT_LT(r.input->mousePosition().x, startX);
    r.w.Step(0.1);
    EXPECT_EQ(r.input->touchCount(), 0);
}
