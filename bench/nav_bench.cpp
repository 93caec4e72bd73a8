// Navmesh build, path queries and agents on a 200 m square with obstacles.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"

using namespace engine;

namespace {

// A 200 m ground and about 200 static boxes: pens, walls and kiosks.
void BuildZoo(World& world) {
    auto* ground = world.CreateGameObject("Ground");
    // The box is 1 m thick and centred at -0.5, which puts the walking surface at y = 0.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    Random& rnd = world.random();
    for (int i = 0; i < 200; ++i) {
        auto* go = world.CreateGameObject("Obstacle");
        // Centred at 1 with a height of 2, the boxes stand on the ground. Their centres keep
        // within 90 m of the middle on each axis and the largest reaches about 4.5 m from its
        // centre, so none hangs over the edge at 100 m.
        go->transform().SetPosition({rnd.Range(-90.0f, 90.0f), 1, rnd.Range(-90.0f, 90.0f)});
        go->transform().SetEulerAngles({0, rnd.Range(0.0f, 180.0f), 0});
        go->AddComponent<BoxCollider>()->size = {rnd.Range(1.0f, 8.0f), 2, rnd.Range(1.0f, 4.0f)};
    }
}

// Stays 5 m inside the edge of the ground. Obstacles aren't considered, so a point may fall inside
// a box.
Vec3 RandomPoint(Random& r) { return {r.Range(-95.0f, 95.0f), 0, r.Range(-95.0f, 95.0f)}; }

}  // namespace

static void BM_NavBuild200Colliders(benchmark::State& state) {
    World world;
    BuildZoo(world);
    auto& nav = NavMesh::Of(world);
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
    // The time of the last build alone, while the benchmark's own figure averages the three
    // iterations.
    state.counters["ms_per_build"] = nav.lastBuildMilliseconds();
}
BENCHMARK(BM_NavBuild200Colliders)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_PathQueries(benchmark::State& state) {
    World world;
    BuildZoo(world);
    auto& nav = NavMesh::Of(world);
    nav.Build();
    Random& rnd = world.random();
    std::vector<std::pair<Vec3, Vec3>> ends;
    // The end points are drawn before the clock starts, and the iterations repeat the same 1,000
    // pairs.
    for (int i = 0; i < 1000; ++i) ends.emplace_back(RandomPoint(rnd), RandomPoint(rnd));
    size_t corners = 0;
    NavMeshPath path;
    for (auto _ : state)
        for (auto& [a, b] : ends) {
            nav.CalculatePath(a, b, NavMesh::kAllAreas, path);
            // Summing the corners gives the queries a result that is used, so they can't be
            // optimised away.
            corners += path.corners.size();
        }
    benchmark::DoNotOptimize(corners);
    // seconds per operation: "1.5u" reads 1.5 microseconds
    state.counters["s_per_query"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// One iteration is 1,000 queries: 1.5 ms here is the same as 1.5u in s_per_query.
BENCHMARK(BM_PathQueries)->Unit(benchmark::kMillisecond);

static void BM_Agents200For1000Frames(benchmark::State& state) {
    World world;
    BuildZoo(world);
    auto& nav = NavMesh::Of(world);
    nav.Build();
    Random& rnd = world.random();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 200; ++i) {
        auto* go = world.CreateGameObject("Visitor");
        Vec3 p;
        nav.SamplePosition(RandomPoint(rnd), 5, p);
        go->transform().SetPosition(p);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetDestination(RandomPoint(rnd));
        agents.push_back(a);
    }
    for (auto _ : state)
        for (int f = 0; f < 1000; ++f) {
            world.Step(1.0 / 60);
            // Every 100 frames, about 1.7 s of game time, agents within 1 m of their goal get a
            // new one, so the crowd keeps walking. Those with a path still pending are left alone.
            if (f % 100 == 0)
                for (auto* a : agents)
                    if (!a->pathPending() && a->remainingDistance() < 1) a->SetDestination(RandomPoint(rnd));
        }
    // seconds per operation: "1.5u" reads 1.5 microseconds
    state.counters["s_per_frame"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The agents walk on from where they are, so a second iteration would start from another scene
// than the first.
BENCHMARK(BM_Agents200For1000Frames)->Unit(benchmark::kMillisecond)->Iterations(1);
