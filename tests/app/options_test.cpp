/*
 * Passes argument lists to ParseOptions and checks both outcomes: the fields filled in on success
 * and the exact message on failure. The lists leave out the program name. Values follow their flag
 * as separate entries, and compound values such as a screen size are split by the parser.
 */
#include <gtest/gtest.h>

#include "app/options.h"

using namespace app;

TEST(Options, ParsesEveryFlag) {
    Options o;
    std::string err;
    ASSERT_TRUE(ParseOptions({"--headless", "--scene", "Gameplay", "--script", "s.txt", "--trace", "-", "--seconds", "30",
                              "--frames", "100", "--fixed-dt", "0.02", "--seed", "7", "--data-dir", "/tmp/d",
                              "--set-pref", "Activity=3", "--set-pref", "Cash=-5", "--screen", "2048x1536@264",
                              "--screenshot", "2.5:out.png", "--content", "c", "--log-level", "warning"},
                             o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "Gameplay");
    // A lone dash is a valid value here, whereas "--headless" after "--scene" is rejected below as
    // a missing value.
    EXPECT_EQ(o.trace, "-");
    EXPECT_DOUBLE_EQ(o.seconds, 30);
    EXPECT_EQ(o.frames, 100);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.02);
    EXPECT_EQ(o.seed, 7u);
    // Repeated flags add up in the order given. The assert stops the test before prefs[1] is read
    // from a shorter list.
    ASSERT_EQ(o.prefs.size(), 2u);
    EXPECT_EQ(o.prefs[1].first, "Cash");
    EXPECT_EQ(o.prefs[1].second, -5);
    // "2048x1536@264" splits into width, height and DPI.
    EXPECT_EQ(o.screenWidth, 2048);
    EXPECT_EQ(o.screenDpi, 264);
    // The text before the colon is the time and the rest is the file, so "2.5:out.png" gives 2.5
    // and "out.png".
    EXPECT_DOUBLE_EQ(o.screenshots[0].first, 2.5);
    EXPECT_EQ(o.screenshots[0].second, "out.png");
    EXPECT_EQ(o.logLevel, "warning");

    Options v;
    ASSERT_TRUE(ParseOptions({"--validate"}, v, err));
    EXPECT_TRUE(v.validate);
    EXPECT_TRUE(v.validateDir.empty());
    // The directory is optional: "content" is taken as its value, while the bare form above leaves
    // it empty.
    ASSERT_TRUE(ParseOptions({"--validate", "content", "--headless"}, v, err));
    EXPECT_EQ(v.validateDir, "content");
}

TEST(Options, RejectsBadFlagsByName) {
    struct Case {
        // The first entry doubles as the failure label, so no case may have an empty list.
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown flag --bogus (see --help)"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "--headless"}, "--scene needs a value"},
        {{"--seconds", "x"}, "--seconds wants a number >= 0, got x"},
        {{"--frames", "1.5"}, "--frames wants a whole number >= 0, got 1.5"},
        {{"--fixed-dt", "0"}, "--fixed-dt wants seconds in (0, 1], got 0"},
        {{"--set-pref", "Activity"}, "--set-pref wants KEY=INTEGER, got Activity"},
        {{"--set-pref", "Activity=three"}, "--set-pref wants KEY=INTEGER, got Activity=three"},
        {{"--screen", "1920x1080"}, "--screen wants WIDTHxHEIGHT@DPI, got 1920x1080"},
        {{"--screenshot", "out.png"}, "--screenshot wants SECONDS:FILE, got out.png"},
        {{"--log-level", "loud"}, "--log-level wants info, warning or error, got loud"},
    };
    for (auto& c : cases) {
        // Fresh options and error text for each case, so nothing carries over from the one before.
        Options o;
        std::string err;
        EXPECT_FALSE(ParseOptions(c.args, o, err)) << c.args[0];
        EXPECT_EQ(err, c.error);
    }
}
