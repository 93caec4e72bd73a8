// Ray casts among many static colliders and trigger volumes with moving bodies.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// Adds enters and exits into one shared total, so a body passing through a zone counts two. n must
// be set before the World steps, as the handlers don't test it for null.
struct Counter : Component {
    int* n = nullptr;
    void OnTriggerEnter(Collider&) override { ++*n; }
    void OnTriggerExit(Collider&) override { ++*n; }
};

}  // namespace

static void BM_Raycast2000Statics(benchmark::State& state) {
    World world;
    auto& physics = PhysicsWorld::Of(world);
    Random& rnd = world.random();
    for (int i = 0; i < 2000; ++i) {
        auto* go = world.CreateGameObject("Static");
        go->transform().SetPosition({rnd.Range(-100.0f, 100.0f), rnd.Range(0.0f, 5.0f), rnd.Range(-100.0f, 100.0f)});
        // One draw sets all three sides, so these are cubes.
        go->AddComponent<BoxCollider>()->size = Vec3(rnd.Range(0.5f, 3.0f));
    }
    // Steps once before the first ray, outside the timed loop.
    world.Step(0.02);
    int hits = 0, i = 0;
    for (auto _ : state) {
        for (int k = 0; k < 10000; ++k, ++i) {
            const float a = float(i) * 0.61803f;
            RaycastHit hit;
            // Rays start on a circle of radius 90 at height 2 and aim through the middle, tilted
            // slightly down: over the full 150 m they sink about 1.5 m, to 0.5. i runs on across
            // iterations, so the angles keep changing.
            hits += physics.Raycast({std::cos(a) * 90, 2, std::sin(a) * 90}, {-std::cos(a), -0.01f, -std::sin(a)}, hit, 150);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 10000);
    // seconds per operation: "1.5u" reads 1.5 microseconds
    state.counters["s_per_ray"] = benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Raycast2000Statics)->Unit(benchmark::kMillisecond);

static void BM_Triggers500Bodies50(benchmark::State& state) {
    World world;
    PhysicsWorld::Of(world);
    Random& rnd = world.random();
    int events = 0;
    for (int i = 0; i < 500; ++i) {
        auto* go = world.CreateGameObject("Zone");
        go->transform().SetPosition({rnd.Range(-50.0f, 50.0f), 1, rnd.Range(-50.0f, 50.0f)});
        auto* c = go->AddComponent<BoxCollider>();
        c->size = Vec3(3);
        c->isTrigger = true;
        go->AddComponent<Counter>()->n = &events;
    }
    for (int i = 0; i < 50; ++i) {
        auto* go = world.CreateGameObject("Mover");
        go->transform().SetPosition({rnd.Range(-50.0f, 50.0f), 1, rnd.Range(-50.0f, 50.0f)});
        go->AddComponent<SphereCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        // Without gravity and with no vertical speed the movers stay level at 1, the height of the
        // zones' centres, unless they bump into one another.
        rb->useGravity = false;
        rb->SetVelocity({rnd.Range(-5.0f, 5.0f), 0, rnd.Range(-5.0f, 5.0f)});
    }
    for (auto _ : state)
        for (int s = 0; s < 1000; ++s) world.Step(0.02);
    benchmark::DoNotOptimize(events);
    // seconds per operation: "1.5u" reads 1.5 microseconds
    state.counters["s_per_step"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// A second iteration would go on with the bodies already scattered, so a single one is run.
BENCHMARK(BM_Triggers500Bodies50)->Unit(benchmark::kMillisecond)->Iterations(1);
