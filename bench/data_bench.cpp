// Loading and activating a generated scene: 5,000 objects with 3 components each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "engine/data/scene_manager.h"
#include "engine/events/event_list.h"
#include "engine/register.h"

using namespace engine;

namespace {

class BenchMover : public Component {
public:
    float speed = 1;
    Vec3 direction{0};
    Ref<GameObject> target;
    // Leaves speed as it is; the override is there so that activation has an Awake to call on
    // these components.
    void Awake() override { speed += 0; }
};
class BenchTint : public Component {
public:
    Color color;
    std::string label;
};
class BenchTrigger : public Component {
public:
    int count = 0;
    EventList OnFire;
    void Fire() { ++count; }
};

reflect::Registry& BenchRegistry() {
    // Built on the first call and never deleted, so the reference stays valid to the end of the
    // process and the iterations share one registry.
    static reflect::Registry* r = [] {
        auto* reg = new reflect::Registry();
        RegisterEngineTypes(*reg);
        // The type, field and op names here must match the strings MakeContent writes.
        reg->type<BenchMover>("BenchMover")
            .field("speed", &BenchMover::speed)
            .field("direction", &BenchMover::direction)
            .field("target", &BenchMover::target);
        reg->type<BenchTint>("BenchTint").field("color", &BenchTint::color).field("label", &BenchTint::label);
        reg->type<BenchTrigger>("BenchTrigger")
            .field("count", &BenchTrigger::count)
            .field("OnFire", &BenchTrigger::OnFire)
            .op("Fire", &BenchTrigger::Fire);
        return reg;
    }();
    return *r;
}

// Writes content/scenes/Big.json into a temporary folder: every tenth object a root, the rest its children.
std::string MakeContent(int objects) {
    // The process id keeps two runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("wk_data_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream out(dir / "scenes/Big.json");
    out << "{\"objects\": [\n";
    // objects has to be a multiple of ten: 5,000 gives 500 roots with nine children each. With a
    // remainder, fewer objects would be written than the ids and the item count assume.
    for (int root = 0; root < objects / 10; ++root) {
        out << (root ? ",\n" : "");
        // Writes an object without its closing brace, so that a root can still take its children.
        // The caller closes it, with "}" for a child and "]}" for a root. The targets wrap round
        // at the end: object 4999 aims its trigger at o0 and its mover at o6, so some references
        // point forward in the file and some back.
        auto obj = [&](int i) {
            out << "{\"id\": \"o" << i << "\", \"name\": \"Obj" << i << "\", \"position\": [" << i % 50 << ", 0, "
                << i / 50 << "], \"rotation\": [0, " << i % 360 << ", 0], \"components\": ["
                << "{\"type\": \"BenchMover\", \"speed\": 2.5, \"direction\": [0, 0, 1], \"target\": \"#o"
                << (i + 7) % objects << "\"}, "
                << "{\"type\": \"BenchTint\", \"color\": \"#80ff20\", \"label\": \"tint " << i << "\"}, "
                << "{\"type\": \"BenchTrigger\", \"OnFire\": [{\"target\": \"#o" << (i + 1) % objects
                << ":BenchTrigger\", \"op\": \"Fire\"}, {\"target\": \"#o" << i << "\", \"op\": \"SetActive\", \"arg\": true}]}]";
        };
        obj(root * 10);
        out << ", \"children\": [";
        for (int c = 1; c < 10; ++c) {
            out << (c > 1 ? ", " : "");
            obj(root * 10 + c);
            out << "}";
        }
        out << "]}";
    }
    out << "\n]}\n";
    // The stream is closed as the function returns, so the file is complete before the caller
    // loads it.
    return dir.string();
}

void BM_LoadAndActivateScene(benchmark::State& state) {
    const int objects = int(state.range(0));
    const std::string root = MakeContent(objects);
    for (auto _ : state) {
        state.PauseTiming();  // making and tearing down the world is not loading
        auto world = std::make_unique<World>();
        auto& scenes = data::InstallData(*world, root, BenchRegistry());
        state.ResumeTiming();
        Scene* s = scenes.Load("Big");  // read, parse, build, read fields, Awake and OnEnable
        benchmark::DoNotOptimize(s);
        state.PauseTiming();
        if (!s || !scenes.lastErrors().empty()) state.SkipWithError("the generated scene did not load cleanly");
        world->Step(0);  // frees the parsed file and what the world dropped
        // The world is destroyed while the clock is stopped; left to the end of the loop body, its
        // teardown would be timed.
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects/s"] = benchmark::Counter(double(state.iterations() * objects), benchmark::Counter::kIsRate);
    // Has to wait until the loop is over, since the iterations all load from this folder.
    std::filesystem::remove_all(root);
}

}  // namespace

BENCHMARK(BM_LoadAndActivateScene)->Arg(5000)->Unit(benchmark::kMillisecond);
