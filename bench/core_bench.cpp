// Frame costs of the object model, each beside a plain loop doing the same virtual calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr int kCount = 10000;

class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

// Nanoseconds per pass of a plain vector of 10,000 virtual calls, the yardstick for the ratios.
double PlainLoopNs() {
    std::vector<std::unique_ptr<PlainBase>> v;
    for (int i = 0; i < kCount; ++i) v.push_back(std::make_unique<PlainSpinner>());
    const int passes = 2000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < passes; ++k) {
        for (auto& p : v) p->Update();
        // Makes the compiler treat memory as read and written here, so it can't fold the passes
        // together or drop the additions.
        benchmark::ClobberMemory();
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / passes;
}

// Runs frames of w and reports the frame cost as a ratio to the plain loop.
void RunFrames(benchmark::State& state, World& w) {
    // One step before the clock starts keeps the first frame of the new objects out of the
    // average.
    w.Step(0.01);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) w.Step(0.01);
    const auto t1 = std::chrono::steady_clock::now();
    const double frameNs = std::chrono::duration<double, std::nano>(t1 - t0).count() / double(state.iterations());
    // The yardstick is measured afresh after the timed frames, on the same machine and build. A
    // frame of 60,000 ns beside a plain pass of 20,000 ns would read 3.
    state.counters["ratio_vs_plain_loop"] = frameNs / PlainLoopNs();
}

class Sleeping : public Component {
public:
    // At 0.01 s a step this wait would take about 1e11 frames, so the routines stay suspended and
    // the benchmark shows what waiting ones cost.
    Routine Run() { co_await Seconds(1e9f); }
};

}  // namespace

static void BM_FrameWith10kUpdates(benchmark::State& state) {
    World w;
    for (int i = 0; i < kCount; ++i) w.CreateGameObject("S")->AddComponent<Spinner>();
    RunFrames(state, w);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameWith10kUpdates);

static void BM_PlainVirtualLoop10k(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> v;
    for (int i = 0; i < kCount; ++i) v.push_back(std::make_unique<PlainSpinner>());
    // v keeps ownership; the timed loop walks bare pointers, which must not outlive it.
    std::vector<PlainBase*> raw;
    for (auto& p : v) raw.push_back(p.get());
    for (auto _ : state) {
        for (auto* p : raw) p->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop10k);

static void BM_FrameWith10kWaitingRoutines(benchmark::State& state) {
    World w;
    auto* host = w.CreateGameObject("R")->AddComponent<Sleeping>();
    for (int i = 0; i < kCount; ++i) host->StartRoutine(host->Run());
    RunFrames(state, w);
    // Reports how many routines are still waiting after the run, a check that the load was really
    // there.
    state.counters["routines"] = double(w.routines().waiting());
}
BENCHMARK(BM_FrameWith10kWaitingRoutines);

static void BM_EmptyFrame(benchmark::State& state) {
    World w;
    // The ratio is still taken against 10,000 plain calls, so here it shows the fixed cost of a
    // step on that same scale.
    RunFrames(state, w);
}
BENCHMARK(BM_EmptyFrame);

