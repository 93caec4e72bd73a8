/*
 * Tests the registry that lets C++ types be filled from JSON and called by name. A small set of
 * types is registered once and shared: an enum, a plain record and two components, one derived
 * from the other. Field tests look a field up through the registry, read a JSON value into a live
 * component and inspect the errors gathered by a recording context. Other tests call operations by
 * name, check that clashing registrations throw, and compare parts of the printed description.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/reflect/registry.h"

using namespace engine;
using namespace engine::reflect;

namespace {

// The numbers leave a gap, so 3 lies between two values yet is not one of them, and the
// description has to print the real numbers and not positions.
enum class Style { Cut = 0, Linear = 6 };

struct Range {
    // These defaults are what an element keeps when its JSON leaves a field out.
    float min = 0, max = 1;
};

class Lamp : public Component {
public:
    float intensity = 1;
    Style style = Style::Cut;
    std::vector<Range> ranges;
    Color tint;
    Ref<GameObject> target;
    int hits = 0;
    std::string said;
    // The three operations cover the argument cases: none, a string and an object.
    void Hit() { ++hits; }
    void Say(const std::string& s) { said = s; }
    void Point(GameObject* go) { target = go; }
};

class BigLamp : public Lamp {
public:
    bool huge = false;
};

// Records every error; resolves nothing.
struct Ctx : ReadContext {
    Registry& reg;
    std::vector<std::string> errors;
    // The pieces of the path to the value being read, outermost first. They carry their own
    // punctuation, so joining them needs no separator: "ranges", "[0]" and ".min" give
    // "ranges[0].min".
    std::vector<std::string> path;
    explicit Ctx(Registry& r) : reg(r) {}
    const Registry& registry() const override { return reg; }
    Object* ResolveObject(const std::string&, bool, const std::function<bool(Object*)>&) override {
        Error("unresolved");
        return nullptr;
    }
    std::shared_ptr<Asset> LoadAsset(const std::string&) override { return nullptr; }
    void Error(const std::string& m) override {
        std::string p;
        for (auto& s : path) p += s;
        errors.push_back(p + ": " + m);
    }
    void PushPath(const std::string& s) override { path.push_back(s); }
    // Each pop must match an earlier push, since pop_back on an empty vector is undefined.
    // PathScope keeps the two in step.
    void PopPath() override { path.pop_back(); }
};

// Registered once for the whole run, because registering a type or name a second time throws.
// Tests that need a clash make their own Registry.
Registry& Reg() {
    static Registry* r = [] {
        auto* reg = new Registry();
        reg->enumeration<Style>("Style", {{"Cut", Style::Cut}, {"Linear", Style::Linear}});
        reg->record<Range>("Range").field("min", &Range::min).field("max", &Range::max);
        reg->type<Lamp>("Lamp")
            .field("intensity", &Lamp::intensity)
            .field("style", &Lamp::style)
            .field("ranges", &Lamp::ranges)
            .field("tint", &Lamp::tint)
            .field("target", &Lamp::target)
            .op("Hit", &Lamp::Hit)
            .op("Say", &Lamp::Say)
            .op("Point", &Lamp::Point);
        // Naming Lamp as the base is what lets a BigLamp find the fields and operations registered
        // for Lamp.
        reg->type<BigLamp, Lamp>("BigLamp").field("huge", &BigLamp::huge);
        return reg;
    }();
    return *r;
}

void ReadField(Object& o, const std::string& field, const Json& v, Ctx& ctx) {
    const TypeInfo* t = ctx.reg.TypeOf(o);
    // A failed ASSERT leaves only this helper, not the test that called it. It also needs the
    // helper to return void.
    ASSERT_NE(t, nullptr);
    const FieldInfo* f = t->FindField(field);
    ASSERT_NE(f, nullptr) << field;
    // Adds the field name to the error path and takes it off again when the function ends.
    PathScope p(ctx, field);
    f->read(static_cast<Object*>(&o), v, ctx);
}

}  // namespace

TEST(Registry, ReadsFieldsOfEveryKindIncludingInheritedOnes) {
    World w;
    auto* lamp = w.CreateGameObject("L")->AddComponent<BigLamp>();
    Ctx ctx(Reg());
    ReadField(*lamp, "intensity", 2.5, ctx);
    ReadField(*lamp, "style", "Linear", ctx);
    ReadField(*lamp, "ranges", Json::parse(R"([{"min": 1, "max": 2}, {"max": 5}])"), ctx);
    ReadField(*lamp, "tint", "#ff000080", ctx);
    ReadField(*lamp, "huge", true, ctx);
    // The message is evaluated only when the check fails, so errors[0] is not touched while the
    // list is empty.
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors[0];
    EXPECT_FLOAT_EQ(lamp->intensity, 2.5f);
    EXPECT_EQ(lamp->style, Style::Linear);
    ASSERT_EQ(lamp->ranges.size(), 2u);
    // The second element gives only max, so min keeps its default of 0.
    EXPECT_FLOAT_EQ(lamp->ranges[1].min, 0);
    EXPECT_FLOAT_EQ(lamp->ranges[1].max, 5);
    // The last two digits are alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(lamp->tint.a, 0.5f, 0.01f);
    EXPECT_TRUE(lamp->huge);
    EXPECT_EQ(lamp->typeName(), "BigLamp");
}

TEST(Registry, ReportsWrongValuesWithTheirPath) {
    World w;
    auto* lamp = w.CreateGameObject("L")->AddComponent<Lamp>();
    // Each case is a bad value and the exact message it must give, path included. Changing the
    // wording of an error means changing it here too.
    struct Case {
        const char* field;
        const char* json;
        const char* error;
    } cases[] = {
        {"intensity", R"("bright")", "intensity: expected a number, got a string"},
        {"style", R"("Bouncy")", "style: \"Bouncy\" is not a value of Style (Cut, Linear)"},
        {"style", "3", "style: 3 is not a value of Style"},
        {"ranges", R"([{"min": 1}, {"mid": 2}])", "ranges[1]: unknown field \"mid\" of Range"},
        {"ranges", R"([{"min": "low"}])", "ranges[0].min: expected a number, got a string"},
        {"tint", "[1, 0]", "tint: expected a colour [r, g, b(, a)] or \"#rrggbb\", got an array of 2"},
        {"tint", R"("#12")", "tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12\""},
        {"target", "5", "target: expected a reference \"#id\", got an integer"},
    };
    for (auto& c : cases) {
        // A new context for each case, so the count of one error belongs to this value alone.
        Ctx ctx(Reg());
        ReadField(*lamp, c.field, Json::parse(c.json), ctx);
        ASSERT_EQ(ctx.errors.size(), 1u) << c.json;
        EXPECT_EQ(ctx.errors[0], c.error);
    }
}

TEST(Registry, CallsOperationsByNameWithTheirArgument) {
    World w;
    auto* go = w.CreateGameObject("L");
    auto* lamp = go->AddComponent<BigLamp>();
    Registry& r = Reg();
    EXPECT_TRUE(r.Call(*lamp, "Hit"));
    Arg s;
    s.kind = ArgKind::String;
    s.s = "hello";
    EXPECT_TRUE(r.Call(*lamp, "Say", s));
    // Without an argument the kind doesn't match, so Call returns false and the operation doesn't
    // run: said still holds "hello" below.
    EXPECT_FALSE(r.Call(*lamp, "Say"));  // wrong argument kind
    EXPECT_FALSE(r.Call(*lamp, "Nope"));
    Arg o;
    o.kind = ArgKind::Object;
    o.object = go;
    EXPECT_TRUE(r.Call(*lamp, "Point", o));
    EXPECT_EQ(lamp->hits, 1);
    EXPECT_EQ(lamp->said, "hello");
    EXPECT_EQ(lamp->target.get(), go);
    // Looked up on Lamp, where it was registered. accepts lets a caller test an object before
    // making the call.
    const OpInfo* point = r.Find("Lamp")->FindOp("Point");
    EXPECT_FALSE(point->accepts(lamp));  // a component is not a GameObject
    EXPECT_TRUE(point->accepts(go));
}

TEST(Registry, InvokeCallsRegisteredOperations) {
    World w;
    // Connects the world's Invoke to the registry, so it must come before the Invoke below, which
    // knows the operation only by name.
    Reg().InstallInvoke(w);
    auto* lamp = w.CreateGameObject("L")->AddComponent<Lamp>();
    lamp->Invoke("Hit", 0.05f);
    // One step of 0.1 seconds passes the 0.05 second delay, and the call runs once.
    w.Step(0.1);
    EXPECT_EQ(lamp->hits, 1);
}

TEST(Registry, DuplicateNamesFailAtRegistration) {
    Registry r;
    r.type<Lamp>("Lamp").field("intensity", &Lamp::intensity);
    // Three kinds of clash follow: one name for two types, one type under two names, and one field
    // name twice in a type.
    EXPECT_THROW(r.type<BigLamp>("Lamp"), std::logic_error);
    EXPECT_THROW(r.type<Lamp>("Lamp2"), std::logic_error);
    EXPECT_THROW(r.type<BigLamp>("BigLamp").field("intensity", &Lamp::intensity).field("intensity", &Lamp::intensity),
                 std::logic_error);
    // A separate registry is needed, as Lamp is already in the first one and would throw for that
    // reason. Here the field name "type" is what must be refused.
    Registry r2;
    EXPECT_THROW(r2.type<Lamp>("Lamp").field("type", &Lamp::style), std::logic_error);
}

TEST(Registry, DescribeListsTheContract) {
    const std::string d = Reg().Describe();
    // The derived type's own field comes straight after its heading, which names the base, with no
    // inherited fields in between.
    EXPECT_NE(d.find("component BigLamp : Lamp\n  field huge bool\n"), std::string::npos) << d;
    EXPECT_NE(d.find("  op Say(string)\n"), std::string::npos);
    EXPECT_NE(d.find("enum Style\n  Cut = 0\n  Linear = 6\n"), std::string::npos);
}
