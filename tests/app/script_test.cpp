/*
 * Checks how ParseScript turns script text into timed commands. A good script yields one
 * ScriptCommand per non-empty line, with its source line, timing, verb and arguments. A bad one
 * returns false and reports the line and the reason.
 */
#include <gtest/gtest.h>

#include "app/script.h"

using namespace app;

TEST(Script, ParsesTimedCommandsWithQuotesAndComments) {
    std::vector<ScriptCommand> cmds;
    ScriptError err;
    ASSERT_TRUE(ParseScript(R"(# start
at 12.5 click NextLevelBtn
after 1 axis "Mouse X" -0.5   # look left
at 3 wait-for-trace screen_view "FirstShift Activity Start" 20
at 4 wait-for-trace scene_loaded 10
at 5 steer-to #elephant_gate
at 6 steer-to #gate 1.5

at 9 quit
)",
                            cmds, err))
        << err.line << ": " << err.message;
    ASSERT_EQ(cmds.size(), 7u);
    EXPECT_EQ(cmds[0].line, 2);
    EXPECT_EQ(cmds[0].verb, "click");
    EXPECT_DOUBLE_EQ(cmds[0].seconds, 12.5);
    EXPECT_EQ(cmds[1].timing, Timing::After);
    EXPECT_EQ(cmds[1].args[0], "Mouse X");
    // numbers runs parallel to args, so index 1 holds the numeric value of "-0.5".
    EXPECT_DOUBLE_EQ(cmds[1].numbers[1], -0.5);
    EXPECT_EQ(cmds[2].args[1], "FirstShift Activity Start");
    EXPECT_DOUBLE_EQ(cmds[2].numbers[2], 20);
    EXPECT_EQ(cmds[3].args[1], "");  // a bare number after the kind is the timeout
    // The timeout stays at index 2 even when the match text is left out.
    EXPECT_DOUBLE_EQ(cmds[3].numbers[2], 10);
    // "#elephant_gate" is kept as an argument, while "# look left" above was dropped as a comment.
    EXPECT_EQ(cmds[4].args.size(), 1u);
    EXPECT_DOUBLE_EQ(cmds[5].numbers[1], 1.5);
    EXPECT_EQ(cmds[6].line, 9);
}

TEST(Script, RejectsBadLinesWithTheLineAndTheReason) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"at 1 click", 1, "usage: click NAME"},
        {"\nclick Start", 2, "a line starts with \"at SECONDS\" or \"after SECONDS\", not \"click\""},
        {"at soon click A", 1, "\"at\" wants a time in seconds >= 0"},
        {"at -1 click A", 1, "\"at\" wants a time in seconds >= 0"},
        {"at 1", 1, "no command after the time"},
        {"at 1 jump", 1, "unknown command \"jump\""},
        {"at 1 tap 10 ten", 1, "usage: tap X Y (\"ten\" is not a number)"},
        {"at 1 swipe sideways", 1, "usage: swipe left|right|up|down"},
        {"at 1 key press Space", 1, "usage: key down|up NAME"},
        {"at 1 click \"Next", 1, "unclosed quote"},
        {"at 1 hold Run -2", 1, "seconds must be >= 0"},
        {"at 1 quit now", 1, "usage: quit"},
        {"at 1 steer-to a b c", 1, "usage: steer-to OBJECT [RADIUS]"},
    };
    // Each message is compared in full, so rewording a usage text in the parser means changing its
    // case here as well.
    for (auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        ScriptError err;
        EXPECT_FALSE(ParseScript(c.text, cmds, err)) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_EQ(err.message, c.message) << c.text;
    }
}
