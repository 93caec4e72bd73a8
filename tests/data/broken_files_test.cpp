// Every kind of authoring mistake gives one precise error naming the file, object and field, and the
// rest of the file still loads.
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "beacon.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "temp_content.h"

using namespace engine;
using namespace engine::data;
using namespace fixture;

namespace {

// Puts a Gate in front of the component under test, which therefore lands at index 1; that is why
// the expected messages say components[1]. The Gate also gives references such as "#a:Gate" a real
// target. extraObjects is spliced in right after the closing brace of object A, so it has to bring
// its own leading comma, as the row that adds object B does.
std::string SceneWith(const std::string& componentJson, const std::string& extraObjects = "") {
    return R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Gate"}, )" + componentJson + "]}" +
           extraObjects + "]}";
}

}  // namespace

// Works through a table: each row becomes scenes/T.json in fresh content, is loaded into a new
// world and has to give one error whose full text equals the expected string. A change in wording,
// or in the order of file, object and field, breaks the matching rows. Rows about objects, prefabs
// and scene properties spell out the whole file, because SceneWith fixes everything outside the
// component and the extra objects.
TEST(BrokenFiles, EachMistakeGivesItsExactError) {
    // Component type names in the JSON are matched against registered types, so registration has
    // to come before the first load; otherwise Beacon itself would be an unknown component type.
    RegisterFixtureTypes();
    struct Case {
        std::string json;
        std::string error;
    } cases[] = {
        {SceneWith(R"({"type": "Nope"})"), "scenes/T.json: A: components[1]: unknown component type \"Nope\""},
        {SceneWith(R"({"type": "BeaconSettings"})"),
         "scenes/T.json: A: components[1]: unknown component type \"BeaconSettings\""},
        {SceneWith(R"({"power": 1})"), "scenes/T.json: A: components[1]: a component needs a \"type\""},
        {SceneWith(R"({"type": "Beacon", "pwr": 1})"), "scenes/T.json: A: Beacon.pwr: unknown field \"pwr\" of Beacon"},
        {SceneWith(R"({"type": "Beacon", "power": "high"})"),
         "scenes/T.json: A: Beacon.power: expected a number, got a string"},
        {SceneWith(R"({"type": "Beacon", "mode": "Loud"})"),
         "scenes/T.json: A: Beacon.mode: \"Loud\" is not a value of Mode (Off, Blink, Steady)"},
        {SceneWith(R"({"type": "Beacon", "partner": "#ghost"})"),
         "scenes/T.json: A: Beacon.partner: dangling reference \"#ghost\": no object has the id \"ghost\" in this file"},
        {SceneWith(R"({"type": "Beacon", "partner": "a"})"),
         "scenes/T.json: A: Beacon.partner: expected a reference \"#id\" or \"#id:Type\", got \"a\""},
        {SceneWith(R"({"type": "Beacon", "gate": "#b"})", R"(, {"id": "b", "name": "B"})"),
         "scenes/T.json: A: Beacon.gate: \"#b\": object \"B\" has no component of the kind this field takes"},
        {SceneWith(R"({"type": "Beacon", "gate": "#a:Beacon"})"),
         "scenes/T.json: A: Beacon.gate: \"#a:Beacon\" is a Beacon, which this field does not take"},
        {SceneWith(R"({"type": "Beacon", "settings": "@settings/none"})"),
         "scenes/T.json: A: Beacon.settings: missing asset \"@settings/none\": there is no file settings/none.json"},
        {SceneWith(R"({"type": "Beacon", "settings": "@../outside"})"),
         "scenes/T.json: A: Beacon.settings: asset path \"@../outside\" is not a relative path inside the content folder"},
        {SceneWith(R"({"type": "Beacon", "settings": "@prefabs/Ban"})"),
         "scenes/T.json: A: Beacon.settings: asset @prefabs/Ban is not of the expected kind"},
        {SceneWith(R"({"type": "Beacon", "OnFire": [{"target": "#a", "op": "Open"}]})"),
         "scenes/T.json: A: Beacon.OnFire[0].op: unknown operation \"Open\" on GameObject (did you mean \"#a:Gate\"?)"},
        {SceneWith(R"({"type": "Beacon", "OnFire": [{"target": "#a:Gate", "op": "Shut"}]})"),
         "scenes/T.json: A: Beacon.OnFire[0].op: unknown operation \"Shut\" on Gate"},
        {SceneWith(R"({"type": "Beacon", "OnFire": [{"target": "#a", "op": "SetActive", "arg": "yes"}]})"),
         "scenes/T.json: A: Beacon.OnFire[0].arg: argument of SetActive must be a bool, got a string"},
        {SceneWith(R"({"type": "Beacon", "OnFire": [{"target": "#a", "op": "SetActive"}]})"),
         "scenes/T.json: A: Beacon.OnFire[0].arg: operation SetActive needs a bool argument"},
        {SceneWith(R"({"type": "Beacon", "OnFire": [{"target": "#a:Gate", "op": "Open", "arg": 1}]})"),
         "scenes/T.json: A: Beacon.OnFire[0].arg: operation Open takes no argument, got an integer"},
        {SceneWith(R"({"type": "Beacon", "OnFire": [{"target": "#a:Beacon", "op": "SetMode", "arg": "Loud"}]})"),
         "scenes/T.json: A: Beacon.OnFire[0].arg: \"Loud\" is not a value of Mode (Off, Blink, Steady)"},
        {SceneWith(R"({"type": "Beacon", "OnFire": [{"target": "#a:Beacon", "op": "Aim", "arg": "#a:Gate"}]})"),
         "scenes/T.json: A: Beacon.OnFire[0].arg: \"#a:Gate\" is a Gate, which this field does not take"},
        {SceneWith(R"({"type": "Beacon", "OnFire": [{"target": "#zz", "op": "Hit"}]})"),
         "scenes/T.json: A: Beacon.OnFire[0].target: dangling reference \"#zz\": no object has the id \"zz\" in this file"},
        {SceneWith(R"({"type": "Beacon", "OnFire": [{"op": "Hit"}]})"),
         "scenes/T.json: A: Beacon.OnFire[0].target: an event entry needs a target \"#id\" or \"#id:Type\""},
        {SceneWith(R"({"type": "Beacon", "OnFire": {"target": "#a"}})"),
         "scenes/T.json: A: Beacon.OnFire: expected an event list (an array of {target, op, arg}), got an object"},
        {R"({"objects": [{"name": "A", "layer": "Lava"}]})", "scenes/T.json: A: layer: unknown layer \"Lava\""},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "scenes/T.json: A: layer: layer 40 is out of range 0..31"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "scenes/T.json: A: position: expected an array of 3 numbers, got an array of 2"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "scenes/T.json: A: unknown object property \"colour\""},
        {R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})",
         "scenes/T.json: B: id: duplicate id \"x\" in this file"},
        {R"({"objects": [7]})", "scenes/T.json: objects[0]: expected an object, got an integer"},
        {R"({"objects": [{"prefab": "prefabs/Nope", "name": "P"}]})",
         "scenes/T.json: objects[0]: prefab: missing asset \"@prefabs/Nope\": there is no file prefabs/Nope.json"},
        {R"({"objects": [{"prefab": "prefabs/Door", "overrides": [{"path": "Nob", "type": "Beacon"}]}]})",
         "scenes/T.json: Door: overrides[0].path: the prefab has no object \"Nob\""},
        {R"({"objects": [{"prefab": "prefabs/Door", "overrides": [{"type": "Beacon", "fields": {"powr": 1}}]}]})",
         "scenes/T.json: Door: Beacon.powr: unknown field \"powr\" of Beacon"},
        {R"({"objects": [{"name": "A"}], "lights": []})", "scenes/T.json: unknown scene property \"lights\""},
        {"{\"objects\": [\n  {\"name\": \"A\"}",
         "scenes/T.json: invalid JSON: parse error at line 2, column 16: syntax error while parsing array - unexpected "
         "end of input; expected ']'"},
    };
    for (auto& c : cases) {
        // The folder name depends on the test and the process, not on the row, so the rows reuse
        // one path. The destructor at the end of each turn and the wipe in the constructor keep
        // one row's files away from the next.
        TempContent content;
        content.Write("scenes/T.json", c.json);
        World world;
        SceneManager& scenes = InstallData(world, content.root());
        // The error is expected, so logging is muted during the load. It has to be back on before
        // the checks: a failed ASSERT_EQ returns from the test at once and would leave logging off
        // for the tests that run after it.
        Log::SetEnabled(false);
        Scene* s = scenes.Load("T");
        Log::SetEnabled(true);
        // Gathers the reported errors, so that a wrong count shows them next to the JSON that
        // caused them.
        std::string all;
        for (auto& e : scenes.lastErrors()) all += "\n  " + e.ToString();
        // Has to stop the test rather than carry on, because the next line reads element 0 and the
        // list could be empty. The exact count also rules out follow-on errors, where one mistake
        // is reported again by a later step.
        ASSERT_EQ(scenes.lastErrors().size(), 1u) << c.json << all;
        EXPECT_EQ(scenes.lastErrors()[0].ToString(), c.error) << c.json;
        // The row with unparsable JSON makes no claim about the returned scene. The other rows
        // hold one local mistake each, and for them Load still has to return a scene.
        if (c.error.find("invalid JSON") == std::string::npos) {
            EXPECT_NE(s, nullptr) << "a broken field loses the scene";
        }
    }
}

// Object A has a good field between two bad ones, and object B has a good component after an
// unknown one. Three errors are expected, and the good values on either object must still arrive,
// which shows that reading goes on after a bad field and after a bad component.
TEST(BrokenFiles, EveryErrorOfAFileIsReportedAndTheRestStillLoads) {
    RegisterFixtureTypes();
    TempContent content;
    content.Write("scenes/T.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Beacon", "power": "x", "count": 2, "label": 5}]},
        {"name": "B", "components": [{"type": "Nope"}, {"type": "Beacon", "power": 9}]}]})");
    World world;
    SceneManager& scenes = InstallData(world, content.root());
    Log::SetEnabled(false);
    scenes.Load("T");
    Log::SetEnabled(true);
    std::vector<std::string> where;
    for (auto& e : scenes.lastErrors()) where.push_back(e.object + " " + e.field);
    // Sorting makes the comparison independent of the order in which errors are reported; the
    // expected list below is written in sorted order for the same reason.
    std::sort(where.begin(), where.end());
    EXPECT_EQ(where, (std::vector<std::string>{"A Beacon.label", "A Beacon.power", "B components[0]"}));
    // count stands after the bad power in the file, so its value of 2 shows that a wrong type in
    // one field does not end the reading of the component.
    EXPECT_EQ(world.Find("A")->GetComponent<Beacon>()->count, 2);
    // This Beacon is components[1] in the file, behind the unknown "Nope", and must be created and
    // filled all the same.
    EXPECT_FLOAT_EQ(world.Find("B")->GetComponent<Beacon>()->power, 9);
}

// Covers two degrees of damage: bad.json has an unknown field but still gives a usable asset,
// while untyped.json cannot be turned into an asset at all. The first is reported once although
// two objects refer to it; the second is reported for its own file and again for the field left
// without an asset.
TEST(BrokenFiles, ABrokenAssetNamesItsOwnFileOnce) {
    RegisterFixtureTypes();
    TempContent content;
    content.Write("settings/bad.json", R"({"type": "BeaconSettings", "rnge": 1, "range": 4})");
    content.Write("settings/untyped.json", R"({"range": 4})");
    content.Write("scenes/T.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Beacon", "settings": "@settings/bad"}]},
        {"name": "B", "components": [{"type": "Beacon", "settings": "@settings/bad"}]},
        {"name": "C", "components": [{"type": "Beacon", "settings": "@settings/untyped"}]}]})");
    World world;
    SceneManager& scenes = InstallData(world, content.root());
    Log::SetEnabled(false);
    scenes.Load("T");
    Log::SetEnabled(true);
    std::vector<std::string> got;
    for (auto& e : scenes.lastErrors()) got.push_back(e.ToString());
    // The list is compared unsorted, so order counts here: the error inside untyped.json comes
    // before the error of the scene field that asked for it. A and B add no scene errors, because
    // their reference to bad.json did resolve.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "settings/bad.json: rnge: unknown field \"rnge\" of BeaconSettings",
                       "settings/untyped.json: type: an asset needs a \"type\" naming a registered settings type",
                       "scenes/T.json: C: Beacon.settings: asset \"@settings/untyped\" could not be loaded (see the "
                       "errors of settings/untyped.json)"}));
    // the good part of the broken asset still loaded and is shared
    auto* a = world.Find("A")->GetComponent<Beacon>();
    // Stops here on null, since the next check reads through the pointer.
    ASSERT_NE(a->settings, nullptr);
    EXPECT_FLOAT_EQ(a->settings->range, 4);
    // Compares addresses, not ranges: a second load of bad.json would also give a range of 4, but
    // in another object.
    EXPECT_EQ(a->settings, world.Find("B")->GetComponent<Beacon>()->settings);
}

// Loop.json lists itself as its own child, so expanding it without a check for prefabs already
// being built would not end. The outer object must still be created, with the inner reference cut
// off at the first level.
TEST(BrokenFiles, APrefabThatContainsItselfIsAnErrorNotAHang) {
    RegisterFixtureTypes();
    TempContent content;
    content.Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/Loop"}]})");
    World world;
    // The returned SceneManager is not needed: no scene is loaded here, and Instantiate works from
    // the world that the data was installed into.
    InstallData(world, content.root());
    Log::SetEnabled(false);
    GameObject* go = Resources::Instantiate(world, "Loop");
    Log::SetEnabled(true);
    // Guards the childCount() call below, which would otherwise go through a null pointer if the
    // whole prefab were refused.
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform().childCount(), 1u);  // a stand-in, no recursion
}
