// A seeded headless run repeats exactly: the same seed, content and script give the same trace, even
// with random placement and physics in the scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/registry.h"

using namespace engine;

namespace {

// Drops count boxes at random places with random spins; the seed decides where they land.
class RandomScatter : public Component {
public:
    int count = 3;
    void Start() override {
        for (int i = 0; i < count; ++i) {
            auto* go = world().CreateGameObject("Cube" + std::to_string(i));
            Random& r = world().random();
            go->transform().SetPosition({r.Range(-3.0f, 3.0f), r.Range(1.0f, 4.0f), r.Range(-3.0f, 3.0f)});
            go->transform().SetRotation(Euler(r.Range(0.0f, 360.0f), r.Range(0.0f, 360.0f), 0));
            go->AddComponent<BoxCollider>();
            const float vx = r.Range(-2.0f, 2.0f);  // one draw a statement: argument order is unspecified
            const float vz = r.Range(-2.0f, 2.0f);
            go->AddComponent<Rigidbody>()->SetVelocity(Vec3(vx, 0, vz));
        }
    }
};

std::string RunOnce(uint64_t seed, const std::string& name) {
    static bool registered = [] {
        reflect::Registry::Default().type<RandomScatter>("RandomScatter").field("count", &RandomScatter::count);
        return true;
    }();
    (void)registered;
    const std::string dir = testing::TempDir() + "wk_determinism";
    std::filesystem::create_directories(dir);
    app::Options o;
    o.headless = true;
    o.contentDir = std::string(WK_TEST_DIR) + "/app/fixtures/content";
    o.script = std::string(WK_TEST_DIR) + "/app/fixtures/tumble.txt";
    o.dataDir = dir;
    o.trace = dir + "/" + name;
    o.seed = seed;
    Log::SetStderr(false);
    EXPECT_EQ(app::Run(o), 0);
    Log::SetStderr(true);
    std::ifstream in(o.trace);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Determinism, TheSameSeedGivesTheSameTraceAndAnotherSeedAnother) {
    const std::string a = RunOnce(11, "a.jsonl");
    const std::string b = RunOnce(11, "b.jsonl");
    const std::string c = RunOnce(12, "c.jsonl");
    EXPECT_NE(a.find(R"("kind":"dump","object":"Cube4")"), std::string::npos) << a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}
