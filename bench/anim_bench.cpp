// 500 keepers of 15 animated parts each, walking and running through a blend, as a crowd scene does.
#include <benchmark/benchmark.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/model.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// Builds a looping clip that swings the given parts about their x axis. The first and last keys
// are equal, so the loop closes without a jump.
std::shared_ptr<AnimationClip> Stride(float length, float amp, const std::vector<std::string>& parts) {
    auto c = std::make_shared<AnimationClip>();
    c->length = length;
    c->loop = true;
    c->rootVelocity = Vec3(0, 0, 1.5f);
    for (size_t i = 0; i < parts.size(); ++i) {
        ClipTrack t;
        t.part = parts[i];
        // Neighbouring parts swing in opposite directions: with amp 25, part 0 goes -25, 25, -25
        // and part 1 goes 25, -25, 25.
        const float a = amp * (i % 2 ? 1.0f : -1.0f);
        t.rotation = {{0, Euler(a, 0, 0)}, {length / 2, Euler(-a, 0, 0)}, {length, Euler(a, 0, 0)}};
        if (i == 0) t.position = {{0, Vec3(0, 0.95f, 0)}, {length / 2, Vec3(0, 1.0f, 0)}, {length, Vec3(0, 0.95f, 0)}};
        c->tracks.push_back(std::move(t));
    }
    return c;
}

void BM_AnimateCrowd(benchmark::State& state) {
    const int kCharacters = 500, kParts = 15;
    std::vector<std::string> names;
    Model model;
    model.root.name = "Root";
    model.root.visible = false;
    ModelPart* at = &model.root;
    for (int i = 0; i < kParts; ++i) {
        names.push_back("Part" + std::to_string(i));
        ModelPart p;
        p.name = names.back();
        p.position = Vec3(0, 0.1f, 0);
        // a spine of five with limbs hanging off it, like a keeper
        if (i < 5) {
            at->children.push_back(p);
            // at points into its parent's child list, which gets no further entries once at has
            // moved there, so the pointer stays good. Parts 5 to 14 all go under Part4.
            at = &at->children.back();
        } else {
            at->children.push_back(p);
        }
    }
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->parameters.push_back({"Walk", ParamType::Float});
    ctrl->clips["Walk"] = Stride(1.0f, 25, names);
    ctrl->clips["Run"] = Stride(0.6f, 45, names);
    AnimatorLayer layer;
    layer.name = "Base";
    AnimatorState s;
    s.name = "Move";
    s.motion.blendParameter = 0;
    // Walk sits at 0 and Run at 1 on the blend axis.
    s.motion.children.push_back({0, Motion{ctrl->clips["Walk"], -1, {}}});
    s.motion.children.push_back({1, Motion{ctrl->clips["Run"], -1, {}}});
    layer.states.push_back(std::move(s));
    ctrl->layers.push_back(std::move(layer));
    // Runs once the parameters, clips and layers are all in place.
    ctrl->Index();

    World world;
    std::vector<Animator*> animators;
    for (int i = 0; i < kCharacters; ++i) {
        GameObject* root = model.Instantiate(world);
        // A grid 25 wide and 20 deep: character 499 stands at (24, 0, 19).
        root->transform().SetPosition(Vec3(float(i % 25), 0, float(i / 25)));
        auto* a = root->AddComponent<Animator>();
        a->controller = ctrl;
        // Spreads the crowd over ten blend values from 0 to 1, 50 characters on each; character 3
        // gets 3/9, a third.
        a->SetFloat("Walk", float(i % 10) / 9);
        animators.push_back(a);
    }
    auto& sys = AnimationSystem::Of(world);
    for (auto _ : state) {
        // Calls the animation system directly, so the rest of a World step stays out of the time.
        for (int f = 0; f < 1000; ++f) sys.Run(1.0f / 60);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
// the reported time covers 1,000 frames: divide by 1,000 for a frame
BENCHMARK(BM_AnimateCrowd)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
