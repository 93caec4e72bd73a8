/*
 * Checks the platform services around the game: which links may be opened and how they reach the
 * system, how screen sizes are parsed, and how quality and sleep settings notify listeners. Links
 * pass through CheckLink first, and OpenURL then refuses, records or opens them, reporting the
 * outcome to listeners. A recording opener stands in for the system one, except in the test that
 * runs a real script. The settings tests collect callbacks in vectors, so both the values and the
 * number of notifications are pinned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include <filesystem>

#include "engine/platform/device.h"
#include "temp_folder.h"

using namespace engine::platform;

namespace {

// Notes the links that get as far as an opener. The vector belongs to the test, because the device
// takes ownership of the opener itself; it must outlive the device's use of it. The empty string
// returned means success.
class RecordingOpener : public LinkOpener {
public:
    std::vector<std::string>* opened;
    explicit RecordingOpener(std::vector<std::string>* o) : opened(o) {}
    std::string Open(const std::string& url) override {
        opened->push_back(url);
        return {};
    }
};

}  // namespace

TEST(LinkPolicy, OnlyWebAndStoreLinksPass) {
    const LinkPolicy policy;
    const std::pair<const char*, LinkKind> cases[] = {
        {"https://example.com/privacy", LinkKind::Web},
        {"http://example.com", LinkKind::Web},
        {"HTTPS://Example.com/a?b=1&c=2#top", LinkKind::Web},
        {"https://play.google.com/store/apps/details?id=com.example.zoo", LinkKind::Store},
        {"market://details?id=com.example.zoo", LinkKind::Store},
        {"https://example.com/a;b$c'd(e)", LinkKind::Web},  // legal URL characters, harmless without a shell
        {"https://example.com/%20", LinkKind::Web},
        {"", LinkKind::Refused},
        {"file:///etc/passwd", LinkKind::Refused},
        {"javascript:alert(1)", LinkKind::Refused},
        {"/usr/bin/xterm", LinkKind::Refused},
        {"--help", LinkKind::Refused},
        {"-https://example.com", LinkKind::Refused},
        {"https:example.com", LinkKind::Refused},
        {"https://", LinkKind::Refused},
        {"https:///path", LinkKind::Refused},
        {"market:", LinkKind::Refused},
        {"https://example.com/ ; rm -rf ~", LinkKind::Refused},
        {"https://example.com/`id`", LinkKind::Refused},
        {"https://example.com/$(touch${IFS}x)", LinkKind::Refused},
        {"https://example.com/\"quoted\"", LinkKind::Refused},
        {"https://example.com/a|b", LinkKind::Refused},
        {"https://example.com/a\\b", LinkKind::Refused},
        {"https://example.com/\nsecond", LinkKind::Refused},
        {"https://example.com/<script>", LinkKind::Refused},
        {"https://example.com/%zz", LinkKind::Refused},
        {"https://exa\xc3\xa9mple.com", LinkKind::Refused},
    };
    for (auto& [url, kind] : cases) EXPECT_EQ(CheckLink(url, policy).kind, kind) << PrintableLink(url);
    // The characters are all legal, so the length of 3020 is the sole ground for refusal.
    EXPECT_EQ(CheckLink(std::string("https://example.com/") + std::string(3000, 'a'), policy).kind, LinkKind::Refused);
}

TEST(Device, RefusedLinksNeverReachTheOpenerAndHeadlessOnlyRecords) {
    Device d;
    std::vector<std::string> opened;
    std::vector<LinkEvent> events;
    d.SetLinkOpener(std::make_unique<RecordingOpener>(&opened));
    d.AddLinkListener([&](const LinkEvent& e) { events.push_back(e); });

    EXPECT_TRUE(d.OpenURL("https://example.com"));
    EXPECT_FALSE(d.OpenURL("file:///etc/passwd"));
    d.SetHeadless(true);
    // In headless mode an allowed link still counts as a success for the caller, though the opener
    // is not called.
    EXPECT_TRUE(d.OpenURL("market://details?id=x"));

    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com"});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].outcome, LinkEvent::Opened);
    EXPECT_EQ(events[1].outcome, LinkEvent::Refused);
    EXPECT_EQ(events[2].outcome, LinkEvent::Recorded);
    EXPECT_EQ(events[2].url, "market://details?id=x");
}

// The system opener gets the link as one argument, byte for byte; nothing in it is run.
TEST(Device, SystemOpenerPassesTheLinkAsOneArgumentWithoutAShell) {
    TempFolder dir;
    const std::string script = dir / "opener.sh", out = dir / "args";
    // The script writes its arguments one per line to a temporary name and then renames it. The
    // test polls for the final name, so it cannot read a half-written file.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                             "mv \"$0.args.tmp\" \"" << out << "\"\n";
    chmod(script.c_str(), 0700);
    // Were a shell to interpret this, the part after the semicolon would create the file "pwned",
    // whose absence is checked below. $IFS stands in for a space, which the policy does not let
    // through.
    const std::string url = "https://example.com/a;touch$IFS" + dir.path + "/pwned&b='$(id)'";
    // The link must be one the policy accepts; otherwise the test would prove nothing about links
    // that really reach the opener.
    ASSERT_NE(CheckLink(url, {}).kind, LinkKind::Refused);
    SystemLinkOpener opener(script);
    ASSERT_EQ(opener.Open(url), "");
    // Open can return before the script has finished, so this waits up to about 5 s for its
    // output.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream f(out);
    std::string got((std::istreambuf_iterator<char>(f)), {});
    // A single line equal to the link shows there was one argument; a split link would give
    // several.
    EXPECT_EQ(got, url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    // A program that cannot be started must be reported through a non-empty string.
    EXPECT_NE(SystemLinkOpener(dir / "missing-program").Open(url), "");
}

TEST(Device, ScreenSpecs) {
    auto s = ParseScreenSpec("1920x1080@400");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 1920);
    EXPECT_EQ(s->height, 1080);
    EXPECT_FLOAT_EQ(s->dpi, 400);
    auto noDpi = ParseScreenSpec("2048x1536");
    ASSERT_TRUE(noDpi);
    EXPECT_FLOAT_EQ(noDpi->dpi, 96);
    EXPECT_TRUE(ParseScreenSpec("2400x1080@0")) << "a screen may report 0 dpi";
    // Zero is allowed for the dpi but not for a side, and text left over after a complete spec is
    // refused as well.
    for (const char* bad : {"", "1920", "1920x", "x1080", "1920x1080@", "1920x1080@abc", "0x1080@400",
                            "1920x1080x3", "-5x10", "1920x1080@400junk", "99999x1@1"}) {
        std::string err;
        EXPECT_FALSE(ParseScreenSpec(bad, &err)) << bad;
        // The message has to name the expected form, whichever part was wrong.
        EXPECT_NE(err.find("WIDTHxHEIGHT"), std::string::npos) << bad;
    }
}

TEST(Device, QualityLevelsByIndexAndName) {
    Device d;
    d.SetQualityLevels({"Low", "Medium", "High"});
    std::vector<int> changes;
    d.AddQualityListener([&](int q) { changes.push_back(q); });
    EXPECT_TRUE(d.SetQualityLevel(2));
    EXPECT_EQ(d.qualityName(), "High");
    EXPECT_TRUE(d.SetQualityLevel("Low"));
    EXPECT_FALSE(d.SetQualityLevel(3));
    EXPECT_FALSE(d.SetQualityLevel(-1));
    EXPECT_FALSE(d.SetQualityLevel("Ultra"));
    EXPECT_EQ(d.qualityLevel(), 0);
    // The three refused calls leave the level alone and do not notify.
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
    // Level 2 is set again so that the shorter list, whose last index is 0, really has to lower
    // it.
    d.SetQualityLevel(2);
    d.SetQualityLevels({"Only"});
    EXPECT_EQ(d.qualityLevel(), 0) << "a level beyond a shorter list falls back to the last one";
}

TEST(Device, SleepTimeout) {
    Device d;
    std::vector<int> seen;
    d.AddSleepListener([&](int s) { seen.push_back(s); });
    d.SetSleepTimeout(Device::kNeverSleep);
    d.SetSleepTimeout(Device::kNeverSleep);
    d.SetSleepTimeout(30);
    EXPECT_EQ(d.sleepTimeout(), 30);
    // Setting the same value twice notifies once.
    EXPECT_EQ(seen, (std::vector<int>{Device::kNeverSleep, 30}));
}
