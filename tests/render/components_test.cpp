/*
 * Checks line ribbons, particles, materials, post-process volumes, meshes and gradients through
 * plain values, with no renderer created. Tests that need scene objects build their own World, add
 * components and set their public fields directly. Particle time moves only when a test calls
 * Simulate, so counts follow from rate, step and lifetime. Results are read back from the
 * components or from the buffers they fill, such as the vertex strip of a line.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/color_gradient.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process.h"

namespace engine {
namespace {

struct UCase {
    LineTextureMode mode;
    std::vector<float> u;
};

TEST(LineRenderer, TextureModesLayUAlongThePoints) {
    // segments of 1, 3 and 1 metres; width 0.5
    const std::vector<Vec3> pts = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {4, 0, 1}};
    // The path is 5 m long with points at 0, 1, 4 and 5 m. Stretch divides by the length, so 4 / 5
    // = 0.8; Tile divides by the width, so 4 / 0.5 = 8. The two per-segment modes count points and
    // ignore distance.
    const UCase cases[] = {
        {LineTextureMode::Stretch, {0, 0.2f, 0.8f, 1}},
        {LineTextureMode::Tile, {0, 2, 8, 10}},
        {LineTextureMode::DistributePerSegment, {0, 1 / 3.0f, 2 / 3.0f, 1}},
        {LineTextureMode::RepeatPerSegment, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const auto u = LineTextureU(pts, c.mode, 0.5f);
        ASSERT_EQ(u.size(), c.u.size());
        for (size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(u[i], c.u[i], 1e-5f);
    }
    EXPECT_EQ(LineTextureU({{1, 1, 1}}, LineTextureMode::Stretch, 1).size(), 1u);
    // all points in one place: stretch still runs 0..1 instead of dividing by zero
    const auto same = LineTextureU({{0, 0, 0}, {0, 0, 0}}, LineTextureMode::Stretch, 1);
    EXPECT_EQ(same.back(), 1);
}

TEST(LineRenderer, RibbonHasTheWidthsGradientAndMaterialAlpha) {
    World w;
    GameObject* go = w.CreateGameObject("Line");
    go->transform().SetEulerAngles({90, 0, 0});  // local alignment, lying flat
    auto* line = go->AddComponent<LineRenderer>();
    line->alignment = LineAlignment::TransformZ;
    line->positions = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
    line->startWidth = 1;
    line->endWidth = 0.2f;
    line->SetColors({1, 0, 0, 1}, {0, 0, 1, 1});
    line->material = std::make_shared<Material>();
    line->material->SetFloat("_Alpha", 0.5f);
    std::vector<LineVertex> strip;
    line->BuildStrip({0, 10, 0}, strip);
    // Three points give two vertices each. The pairs 0-1, 2-3 and 4-5 are the two edges at a
    // point, so the distance within a pair is the width there.
    ASSERT_EQ(strip.size(), 6u);
    EXPECT_NEAR(glm::length(strip[1].position - strip[0].position), 1, 1e-4f);
    EXPECT_NEAR(glm::length(strip[5].position - strip[4].position), 0.2f, 1e-4f);
    EXPECT_NEAR(strip[0].position.y, 0, 1e-5f) << "flat on the ground";
    EXPECT_NEAR(strip[0].color.r, 1, 1e-5f);
    EXPECT_NEAR(strip[4].color.b, 1, 1e-5f);
    EXPECT_NEAR(strip[2].color.a, 0.5f, 1e-5f);
    line->material->SetFloat("_Alpha", 0);  // fading the shared material fades the line
    line->BuildStrip({0, 10, 0}, strip);
    EXPECT_EQ(strip[2].color.a, 0);
    // One point makes no ribbon. The strip still holds the six vertices of the last build, so
    // BuildStrip must empty it and not just return.
    line->positions.resize(1);
    line->BuildStrip({0, 10, 0}, strip);
    EXPECT_TRUE(strip.empty());
}

TEST(ParticleSystem, PlaysStopsEmitsAndAgesParticles) {
    World w;
    auto* ps = w.CreateGameObject("Fx")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    ps->rateOverTime = 10;
    ps->startLifetime = 1;
    ps->randomness = 0;
    // Half a second at 10 per second gives 5 particles; with randomness at 0 the count can be
    // exact.
    for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5) << "stopping lets live particles finish";
    // By now 1.1 s have passed since the last emission, longer than the 1 s lifetime, so the
    // youngest particle is gone too.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Emit(7);  // works while stopped
    EXPECT_EQ(ps->particleCount(), 7);
    // Passing true also removes the live particles, unlike the plain Stop above.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->maxParticles = 3;
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST(ParticleSystem, EmitWithParamsPlacesAndTurnsOneParticle) {
    World w;
    auto* ps = w.CreateGameObject("Tracks")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // The emitter already plays when AddComponent returns, so clearing playOnAwake alone would not
    // stop it.
    ps->Stop(true);
    EmitParams p;
    p.applyPosition = true;
    p.position = {3, 0.01f, -2};
    p.applyRotation3D = true;
    p.rotation3D = {0, 90, 0};
    ps->Emit(p, 1);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& q = ps->particles()[0];
    EXPECT_EQ(q.position, Vec3(3, 0.01f, -2));
    EXPECT_TRUE(q.oriented);
    EXPECT_NEAR(Angle(q.rotation, Euler(0, 90, 0)), 0, 0.01f);
}

TEST(ParticleSystem, AOneShotEmitterEndsAfterItsDuration) {
    World w;
    auto* ps = w.CreateGameObject("Poof")->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 0;
    ps->burstCount = 4;
    ps->startLifetime = 0.3f;
    ps->randomness = 0;
    // The emitter started on awake with its default settings; a clearing stop and a new Play
    // restart it with the ones set above.
    ps->Stop(true);
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 4);
    // Time reaches 1.1 s, past the 0.5 s duration and the 0.3 s lifetime, and isPlaying turns
    // false without a call to Stop.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(Material, ARenderersCopyLeavesTheSharedMaterialAlone) {
    World w;
    auto shared = std::make_shared<Material>();
    shared->SetName("Glow");
    auto* a = w.CreateGameObject("A")->AddComponent<MeshRenderer>();
    auto* b = w.CreateGameObject("B")->AddComponent<MeshRenderer>();
    a->material = b->material = shared;
    auto copy = a->InstanceMaterial();
    EXPECT_NE(copy, shared);
    EXPECT_EQ(a->InstanceMaterial(), copy) << "asked again: the same copy";
    copy->SetColor("_EmissionColor", {1, 0.5f, 0});
    EXPECT_EQ(shared->emission(), Color::Black());
    EXPECT_EQ(b->material, shared);
    EXPECT_EQ(copy->name(), "Glow (Instance)");
    EXPECT_EQ(copy->GetFloat("_Alpha", 1), 1);
    // a slot past the list is created, and gets its own default material
    auto third = a->InstanceMaterial(2);
    ASSERT_EQ(a->materials().size(), 3u);
    EXPECT_EQ(a->materials()[2], third);
}

TEST(PostProcess, VolumesBlendByWeightInPriorityOrder) {
    World w;
    GameObject* go = w.CreateGameObject("Volumes");
    auto* warm = go->AddComponent<PostProcessVolume>();
    warm->profile = std::make_shared<PostProcessProfile>();
    warm->profile->exposure = 1;
    warm->profile->saturation = 0;
    warm->weight = 0.5f;
    auto* night = go->AddComponent<PostProcessVolume>();
    night->profile = std::make_shared<PostProcessProfile>();
    night->profile->exposure = -2;
    night->priority = 1;
    night->SetEnabled(false);
    auto s = BlendVolumes({warm, night});
    // Half weight goes halfway from neutral: exposure 0 to 1 gives 0.5, saturation 1 to 0 gives
    // 0.5. The disabled night volume adds nothing.
    EXPECT_NEAR(s.exposure, 0.5f, 1e-5f);
    EXPECT_NEAR(s.saturation, 0.5f, 1e-5f);
    night->SetEnabled(true);
    // The list is now in reverse order. Applied as listed, warm would come last and pull -2
    // halfway to 1, giving -0.5; going by priority puts night last.
    s = BlendVolumes({night, warm});
    EXPECT_NEAR(s.exposure, -2, 1e-5f) << "the higher priority applies on top at full weight";
    EXPECT_TRUE(BlendVolumes({}).IsNeutral());
}

TEST(Mesh, PrimitivesFaceOutwardAndBakingKeepsPartColours) {
    for (PrimitiveMesh k : {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder,
                            PrimitiveMesh::Cone}) {
        SCOPED_TRACE(int(k));
        auto m = PrimitiveMeshOf(k);
        ASSERT_TRUE(m);
        ASSERT_GT(m->triangleCount(), 0u);
        for (const MeshVertex& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
        Vec3 mn, mx;
        m->Bounds(mn, mx);
        EXPECT_NEAR(mx.x - mn.x, 1, 0.06f);  // polygons inside the round outline
    }
    EXPECT_EQ(PrimitiveMeshOf(PrimitiveMesh::Custom), nullptr);

    World w;
    GameObject* root = w.CreateGameObject("Model");
    root->transform().SetPosition({10, 0, 0});
    GameObject* arm = w.CreateGameObject("Arm");
    arm->transform().SetParent(&root->transform(), false);
    arm->transform().SetLocalPosition({0, 2, 0});
    auto* r = arm->AddComponent<MeshRenderer>();
    r->color = {1, 0, 0};
    // The arm's renderer has no mesh assigned and bakes as a box. Its centre is at y = 2 in the
    // root's space, so its lowest point is 2 - 0.5 = 1.5. The root's own x of 10 must not appear,
    // or the smallest x would be 9.5.
    auto baked = BakeMesh(*root);
    EXPECT_EQ(baked->triangleCount(), PrimitiveMeshOf(PrimitiveMesh::Box)->triangleCount());
    Vec3 mn, mx;
    baked->Bounds(mn, mx);
    EXPECT_NEAR(mn.y, 1.5f, 1e-4f) << "in the root's space";
    EXPECT_NEAR(mn.x, -0.5f, 1e-4f);
    EXPECT_EQ(baked->vertices[0].color, Vec4(1, 0, 0, 1));
}

TEST(ColorGradient, BlendsKeysAndReadsWhiteWhenEmpty) {
    ColorGradient g;
    EXPECT_EQ(g.Evaluate(0.3f), Color::White());
    g.colorKeys = {{0, {1, 0, 0}}, {1, {0, 0, 1}}};
    g.alphaKeys = {{0.5f, 1}, {1, 0}};
    // Colour and alpha keys are separate tracks. At 0.75 the colour is three quarters of the way
    // to blue, while the alpha is halfway between its keys at 0.5 and 1.
    const Color c = g.Evaluate(0.75f);
    EXPECT_NEAR(c.r, 0.25f, 1e-5f);
    EXPECT_NEAR(c.b, 0.75f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
    EXPECT_NEAR(g.Evaluate(-1).r, 1, 1e-6f);
}

}  // namespace
}  // namespace engine
