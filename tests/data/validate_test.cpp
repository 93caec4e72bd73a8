/*
 * Runs the content validator over a whole folder and checks both its results: the returned number
 * of errors and the report written to a stream. One test expects the fixture content to pass; the
 * other damages a temporary copy in four files and looks for each message.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "beacon.h"
#include "engine/data/validate.h"
#include "temp_content.h"

using namespace engine;
using namespace fixture;

TEST(Validate, FixtureContentHasNoErrors) {
    RegisterFixtureTypes();
    std::ostringstream out;
    EXPECT_EQ(data::ValidateContent(FixtureContent(), out), 0) << out.str();
}

TEST(Validate, ABrokenCopyReportsEveryErrorWithFileObjectAndField) {
    RegisterFixtureTypes();
    TempContent content;
    content.Write("scenes/Main.json", R"({"objects": [{"id": "p", "name": "Player", "components": [
        {"type": "Beacon", "power": "x", "OnFire": [{"target": "#p", "op": "Fly"}]}]}]})");
    // The scene written above refers to neither this prefab nor the settings file below, so their
    // errors show that files are checked even when it does not use them.
    content.Write("prefabs/Bad.json", R"({"name": "Bad", "components": [{"type": "Gate", "open": 1}]})");
    content.Write("settings/odd.json", R"({"type": "Nothing"})");
    content.Write("build.json", R"({"scenes": ["Main", "Gone"]})");
    std::ostringstream out;
    const int n = data::ValidateContent(content.root(), out);
    const std::string text = out.str();
    // Two errors come from Main.json and one each from Bad.json, odd.json and build.json.
    EXPECT_EQ(n, 5) << text;
    // Searches for each line separately, so the order of the report is left open.
    for (const char* line : {
             "build.json: scenes[1]: no scene \"Gone\" (missing scenes/Gone.json)\n",
             "prefabs/Bad.json: Bad: Gate.open: expected true or false, got an integer\n",
             "scenes/Main.json: Player: Beacon.power: expected a number, got a string\n",
             "scenes/Main.json: Player: Beacon.OnFire[0].op: unknown operation \"Fly\" on GameObject\n",
             "settings/odd.json: type: unknown asset type \"Nothing\"\n",
             "5 errors in ",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}
