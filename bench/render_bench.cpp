// The renderer under a stress scene: 2,000 model parts, 20 emitters and 10 lines at 1280x720
// off-screen. Reports CPU milliseconds and draw calls per frame; writes the demo's picture when
// WK_RENDER_DEMO_PNG names a file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/demo_scene.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace {

using namespace engine;

// Models stand in rows of 20, three units apart: model 45 lands in column 5 and row 2, at x = 5 *
// 3 - 30 = -15 and z = 6. The grid spans x from -30 to 27 and z from 0 to 27.
void BuildStress(World& w) {
    GameObject* cam = w.CreateGameObject("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 25, -45});
    cam->transform().SetEulerAngles({28, 0, 0});
    GameObject* sun = w.CreateGameObject("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;
    const PrimitiveMesh kinds[] = {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                                   PrimitiveMesh::Cylinder, PrimitiveMesh::Cone};
    // 200 models of 10 parts each
    for (int m = 0; m < 200; ++m) {
        GameObject* model = w.CreateGameObject("Model");
        model->transform().SetPosition({float(m % 20) * 3 - 30, 0, float(m / 20) * 3});
        for (int p = 0; p < 10; ++p) {
            GameObject* part = w.CreateGameObject("Part");
            part->transform().SetParent(&model->transform(), false);
            part->transform().SetLocalPosition({float(p % 3) * 0.4f, float(p) * 0.3f, 0});
            part->transform().SetLocalScale(Vec3(0.4f));
            auto* r = part->AddComponent<MeshRenderer>();
            // Ten parts over five meshes use each mesh twice per model, which makes 400 parts of
            // each kind in the scene.
            r->mesh = kinds[p % 5];
            r->color = {0.3f + 0.07f * float(p), 0.6f, 0.4f};
        }
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* fx = w.CreateGameObject("Fx");
        fx->transform().SetPosition({float(i) * 3 - 30, 1, -3});
        fx->transform().SetEulerAngles({-90, 0, 0});
        fx->AddComponent<ParticleSystem>()->rateOverTime = 30;
    }
    for (int i = 0; i < 10; ++i) {
        auto* line = w.CreateGameObject("Line")->AddComponent<LineRenderer>();
        for (int k = 0; k < 20; ++k) line->positions.push_back({float(k) - 10, 0.05f, float(i) * 3 + std::sin(float(k))});
    }
}

// A 1280x720 off-screen renderer, or null with the benchmark skipped when no context can be made.
Renderer* Offscreen(World& w, benchmark::State& state) {
    try {
        // The caller gets a plain pointer to the renderer made for w and does not delete it. It is
        // used while w is still in scope.
        return &Renderer::CreateOffscreen(w, 1280, 720);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

void BM_RenderStress(benchmark::State& state) {
    World w;
    Renderer* r = Offscreen(w, state);
    if (!r) return;
    BuildStress(w);
    // Thirty steps are half a second, time for about 15 particles per emitter at 30 a second, so
    // the timed frames do not start with empty emitters.
    for (int i = 0; i < 30; ++i) w.Step(1.0 / 60);  // fill the emitters
    double cpu = 0;
    int frames = 0;
    for (auto _ : state) {
        w.Step(1.0 / 60);
        // The renderer's own CPU figure is summed after each step, apart from the benchmark's
        // time, which covers the whole world step.
        cpu += r->stats().cpuMs;
        ++frames;
    }
    // The lower bound of 1 keeps the division defined if the loop ran no frame.
    state.counters["cpu_ms"] = cpu / std::max(1, frames);
    // Draw calls and instances are read once after the loop, so they describe the last frame and
    // are not averages like cpu_ms.
    state.counters["draw_calls"] = r->stats().drawCalls;
    state.counters["instances"] = r->stats().instances;
    std::printf("stress 1280x720: %.2f ms CPU per frame, %d draw calls, %d instances\n", cpu / std::max(1, frames),
                r->stats().drawCalls, r->stats().instances);
}
// The fixed count makes a run 60 frames, one simulated second, however fast the machine is.
BENCHMARK(BM_RenderStress)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_RenderDemo(benchmark::State& state) {
    World w;
    Renderer* r = Offscreen(w, state);
    if (!r) return;
    BuildRenderDemo(w);
    // Two simulated seconds pass untimed before the 20 measured frames.
    for (int i = 0; i < 120; ++i) w.Step(1.0 / 60);
    for (auto _ : state) w.Step(1.0 / 60);
    state.counters["draw_calls"] = r->stats().drawCalls;
    // The picture is taken after the loop, which keeps its cost out of the timing and shows the
    // scene after 120 + 20 steps.
    if (const char* png = std::getenv("WK_RENDER_DEMO_PNG")) r->Screenshot(png);
}
BENCHMARK(BM_RenderDemo)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
