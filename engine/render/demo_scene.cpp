/*
 * Assembles a small outdoor scene from primitive meshes and lets two keys change how it is drawn
 * while it runs. BuildRenderDemo makes one root object and a Builder bound to it; the Builder's
 * helpers hang groups under the root and coloured parts under the groups. Lights, particles, a
 * line and a post-processing volume are then added as components on those objects. The keeper is
 * built before the cameras because the orbit camera follows its transform. The switch component
 * gets a reference to the volume, which is how its key handler reaches it later.
 */
#include "engine/render/demo_scene.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/orbit_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace engine {

// Polls once per update and does nothing in a world that has no Input. GetKeyDown gates both
// actions, and the two keys are tested separately, so both can act in the same update.
void RenderDemoSwitch::Update() {
    auto* input = world().Get<Input>();
    if (!input) return;
    if (input->GetKeyDown("P")) TogglePostProcessing();
    if (input->GetKeyDown("Q")) NextQuality();
}

void RenderDemoSwitch::TogglePostProcessing() {
    // The reference is resolved on each call, so an unset volume makes the toggle do nothing.
    if (auto* v = volume.get()) v->SetEnabled(!v->enabled());
}

void RenderDemoSwitch::NextQuality() {
    // Steps through the three levels and wraps: 0 goes to 1, 1 to 2, and 2 back to 0. A fourth
    // level would need the 3 changed as well.
    if (auto* r = world().Get<Renderer>()) r->SetQuality(QualityLevel((int(r->quality()) + 1) % 3));
}

namespace {

// Holds the world and the root for the helpers below. The root must exist before a Builder is
// made, since Group parents to it without a null check.
struct Builder {
    World& world;
    GameObject* root;

    GameObject* Part(GameObject* parent, const char* name, PrimitiveMesh mesh, Vec3 pos, Vec3 scale, Color color,
                     Vec3 euler = Vec3(0)) {
        GameObject* go = world.CreateGameObject(name);
        // Parent first, then the local values, so that position, rotation and scale are all
        // relative to the parent. A group's scale therefore carries through to its parts.
        go->transform().SetParent(&parent->transform(), false);
        go->transform().SetLocalPosition(pos);
        go->transform().SetLocalEulerAngles(euler);
        go->transform().SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        return go;
    }
    // Makes an object with no mesh of its own, used as a local origin. Its parts can be laid out
    // around zero and then moved, turned and scaled together.
    GameObject* Group(const char* name, Vec3 pos, float yaw = 0, float scale = 1) {
        GameObject* go = world.CreateGameObject(name);
        go->transform().SetParent(&root->transform(), false);
        go->transform().SetLocalPosition(pos);
        go->transform().SetLocalEulerAngles(Vec3(0, yaw, 0));
        go->transform().SetLocalScale(Vec3(scale));
        return go;
    }

    void Tree(Vec3 pos, float scale, bool round) {
        // The yaw is derived from the position, so trees differ from each other but each build
        // gives the same yard. A tree at x = -7 gets -7 * 37 = -259 degrees.
        GameObject* t = Group("Tree", pos, pos.x * 37, scale);
        Part(t, "Trunk", PrimitiveMesh::Cylinder, {0, 0.8f, 0}, {0.35f, 0.8f, 0.35f}, {0.45f, 0.30f, 0.18f});
        if (round) {
            Part(t, "Crown", PrimitiveMesh::Sphere, {0, 2.3f, 0}, {2.0f, 1.8f, 2.0f}, {0.30f, 0.62f, 0.25f});
            Part(t, "Crown2", PrimitiveMesh::Sphere, {0.5f, 2.9f, 0.2f}, {1.2f, 1.1f, 1.2f}, {0.36f, 0.70f, 0.28f});
        } else {
            Part(t, "Lower", PrimitiveMesh::Cone, {0, 2.0f, 0}, {2.2f, 1.8f, 2.2f}, {0.18f, 0.48f, 0.30f});
            Part(t, "Upper", PrimitiveMesh::Cone, {0, 3.2f, 0}, {1.6f, 1.5f, 1.6f}, {0.22f, 0.55f, 0.33f});
        }
    }
    void Rock(Vec3 pos, float s) {
        // Same trick as for the trees, using z: a rock at z = 4 is turned by 212 degrees.
        GameObject* g = Group("Rock", pos, pos.z * 53, s);
        Part(g, "Stone", PrimitiveMesh::Sphere, {0, 0.25f, 0}, {1.2f, 0.7f, 1.0f}, {0.55f, 0.55f, 0.58f}, {8, 0, 5});
        Part(g, "Pebble", PrimitiveMesh::Sphere, {0.7f, 0.12f, 0.3f}, {0.45f, 0.3f, 0.4f}, {0.62f, 0.6f, 0.6f});
    }
    // Posts run along the group's local x from its origin, 1.5 apart, so yaw swings the fence
    // around its first post. At least one post is expected, because the rail length is worked out
    // from posts - 1.
    void Fence(Vec3 pos, float yaw, int posts) {
        GameObject* f = Group("Fence", pos, yaw);
        const Color wood{0.66f, 0.47f, 0.28f};
        for (int i = 0; i < posts; ++i)
            Part(f, "Post", PrimitiveMesh::Box, {float(i) * 1.5f, 0.5f, 0}, {0.15f, 1.0f, 0.15f}, wood);
        // Eight posts span 7 * 1.5 = 10.5. The rails are centred at 5.25 and scaled to 10.7, the
        // extra 0.2 letting them stick out past the outer post centres.
        const float len = float(posts - 1) * 1.5f;
        Part(f, "RailTop", PrimitiveMesh::Box, {len * 0.5f, 0.8f, 0}, {len + 0.2f, 0.1f, 0.08f}, wood);
        Part(f, "RailLow", PrimitiveMesh::Box, {len * 0.5f, 0.4f, 0}, {len + 0.2f, 0.1f, 0.08f}, wood);
    }
    // Returns the group rather than a part, so that a follower tracks the whole figure from its
    // origin at ground level.
    GameObject* Keeper(Vec3 pos, float yaw) {
        GameObject* k = Group("Keeper", pos, yaw);
        const Color shirt{0.25f, 0.55f, 0.35f}, trousers{0.55f, 0.45f, 0.30f}, skin{0.95f, 0.76f, 0.60f};
        Part(k, "Body", PrimitiveMesh::Capsule, {0, 1.15f, 0}, {0.5f, 0.38f, 0.35f}, shirt);
        Part(k, "Head", PrimitiveMesh::Sphere, {0, 1.75f, 0}, {0.34f, 0.36f, 0.34f}, skin);
        Part(k, "Hat", PrimitiveMesh::Cylinder, {0, 1.95f, 0}, {0.42f, 0.06f, 0.42f}, {0.80f, 0.70f, 0.45f});
        Part(k, "HatTop", PrimitiveMesh::Cylinder, {0, 2.03f, 0}, {0.26f, 0.08f, 0.26f}, {0.80f, 0.70f, 0.45f});
        Part(k, "LeftArm", PrimitiveMesh::Capsule, {-0.34f, 1.15f, 0}, {0.14f, 0.30f, 0.14f}, shirt, {0, 0, -12});
        Part(k, "RightArm", PrimitiveMesh::Capsule, {0.34f, 1.15f, 0.05f}, {0.14f, 0.30f, 0.14f}, shirt, {-20, 0, 12});
        Part(k, "LeftLeg", PrimitiveMesh::Cylinder, {-0.12f, 0.4f, 0}, {0.17f, 0.4f, 0.17f}, trousers);
        Part(k, "RightLeg", PrimitiveMesh::Cylinder, {0.12f, 0.4f, 0}, {0.17f, 0.4f, 0.17f}, trousers);
        // Sits on the +z side of the head, which makes the figure's facing visible.
        Part(k, "Nose", PrimitiveMesh::Sphere, {0, 1.74f, 0.17f}, {0.07f, 0.07f, 0.07f}, {0.9f, 0.6f, 0.5f});
        return k;
    }
};

}  // namespace

GameObject* BuildRenderDemo(World& world) {
    GameObject* root = world.CreateGameObject("RenderDemo");
    Builder b{world, root};

    auto* settings = root->AddComponent<RenderSettings>();
    settings->fogStartDistance = 20;
    settings->fogEndDistance = 90;

    GameObject* sun = b.Group("Sun", {0, 10, 0});
    // Group only sets yaw, so the full rotation is written afterwards and replaces it. For a
    // directional light GatherFrame reads the forward axis and not the position, so this line
    // decides where the light falls.
    sun->transform().SetLocalEulerAngles({50, 30, 0});
    auto* sunLight = sun->AddComponent<Light>();
    sunLight->type = LightType::Directional;
    sunLight->color = {1.0f, 0.95f, 0.85f};
    sunLight->intensity = 1.0f;
    sunLight->bounceIntensity = 1.0f;

    b.Part(root, "Ground", PrimitiveMesh::Plane, {0, 0, 0}, {12, 1, 12}, {0.40f, 0.60f, 0.28f});
    b.Part(root, "Pond", PrimitiveMesh::Cylinder, {-6, 0.01f, 6}, {5, 0.02f, 3.5f}, {0.35f, 0.6f, 0.85f});

    // Columns are x, an unused height, z and scale; the loop passes 0 for the height itself. The
    // loop count of 8 must match the number of rows. Even rows become round trees and odd rows
    // become cone trees.
    const float treeSpots[][4] = {{-7, 0, 9, 1.1f}, {-10, 0, 2, 1.3f}, {6, 0, 10, 1.0f}, {9, 0, 4, 1.2f},
                                  {-4, 0, 14, 1.4f}, {12, 0, 12, 1.5f}, {-13, 0, 11, 1.2f}, {3, 0, 16, 1.3f}};
    for (int i = 0; i < 8; ++i)
        b.Tree({treeSpots[i][0], 0, treeSpots[i][2]}, treeSpots[i][3], i % 2 == 0);
    b.Rock({3, 0, 4}, 1.0f);
    b.Rock({-3, 0, 8}, 0.7f);
    b.Rock({7, 0, 7}, 1.3f);
    b.Fence({-9, 0, -1}, 0, 8);
    b.Fence({1.5f, 0, -1}, -20, 5);

    GameObject* keeper = b.Keeper({0, 0, 2}, 200);

    // a camp fire: logs, embers that glow, and a plume of particles with a warm light
    GameObject* fire = b.Group("CampFire", {-2.5f, 0, 3.5f});
    b.Part(fire, "Log1", PrimitiveMesh::Cylinder, {0, 0.1f, 0}, {0.15f, 0.4f, 0.15f}, {0.4f, 0.25f, 0.15f}, {90, 30, 0});
    b.Part(fire, "Log2", PrimitiveMesh::Cylinder, {0, 0.1f, 0}, {0.15f, 0.4f, 0.15f}, {0.4f, 0.25f, 0.15f}, {90, -40, 0});
    auto* embers = b.Part(fire, "Embers", PrimitiveMesh::Sphere, {0, 0.12f, 0}, {0.4f, 0.15f, 0.4f}, {0.3f, 0.1f, 0.05f})
                       ->GetComponent<MeshRenderer>();
    // GatherFrame adds this to the material's emission. The part has no material here, so this is
    // the whole glow.
    embers->emission = {0.9f, 0.35f, 0.05f};
    embers->castShadows = false;
    // Created directly instead of through Group, which would parent it to the root and not to the
    // fire.
    GameObject* flames = world.CreateGameObject("Flames");
    flames->transform().SetParent(&fire->transform(), false);
    flames->transform().SetLocalPosition({0, 0.2f, 0});
    flames->transform().SetLocalEulerAngles({-90, 0, 0});  // the emitter's forward points up
    auto* ps = flames->AddComponent<ParticleSystem>();
    ps->startLifetime = 1.4f;
    ps->startSpeed = 1.6f;
    ps->startSize = 0.45f;
    // Particles shrink as they age, ending at 0.2 of their size.
    ps->endSizeMultiplier = 0.2f;
    ps->rateOverTime = 40;
    ps->shapeRadius = 0.25f;
    ps->shapeAngle = 12;
    // Times are fractions of a particle's life. At 0.25 the colour is halfway between the first
    // two keys, (1, 0.625, 0.2).
    ps->colorOverLifetime.colorKeys = {{0, {1.0f, 0.85f, 0.3f}}, {0.5f, {1.0f, 0.4f, 0.1f}}, {1, {0.4f, 0.4f, 0.4f}}};
    // Alpha is 0.3 at 0.85 of the life and reaches zero at the end, so particles fade out instead
    // of vanishing abruptly.
    ps->colorOverLifetime.alphaKeys = {{0, 0.9f}, {0.7f, 0.6f}, {1, 0}};
    auto* glow = fire->AddComponent<Light>();
    glow->type = LightType::Point;
    glow->color = {1.0f, 0.6f, 0.25f};
    // Colour is multiplied by intensity when gathered, giving (1.6, 0.96, 0.4), so a channel may
    // exceed 1.
    glow->intensity = 1.6f;
    glow->range = 6;
    glow->bounceIntensity = 0.6f;

    // the guide path on the ground
    GameObject* path = b.Group("PathLine", {0, 0.03f, 0});
    path->transform().SetLocalEulerAngles({90, 0, 0});  // lies flat: its forward points down
    auto* line = path->AddComponent<LineRenderer>();
    line->alignment = LineAlignment::TransformZ;
    line->textureMode = LineTextureMode::Tile;
    line->startWidth = 0.5f;
    line->endWidth = 0.25f;
    // Seventeen points, both ends included, trace a single sideways bend. The middle one, t = 0.5,
    // lies at about x = 3.8, z = 8.5, and the last at about x = 0.6, z = 14.5.
    for (int i = 0; i <= 16; ++i) {
        const float t = float(i) / 16;
        line->positions.push_back({std::sin(t * 3.2f) * 3.0f + 0.8f, 0.03f, 2.5f + t * 12});
    }
    line->colorGradient.colorKeys = {{0, {1.0f, 0.95f, 0.4f}}, {1, {1.0f, 0.6f, 0.2f}}};
    line->colorGradient.alphaKeys = {{0, 0.9f}, {1, 0.2f}};
    // The material has to be created before its shader and values can be set through the pointer.
    line->material = std::make_shared<Material>();
    line->material->shader = ShaderKind::Transparent;
    line->material->SetFloat("_Alpha", 0.85f);

    // a glass lantern post, drawn in the transparent pass
    GameObject* lantern = b.Group("Lantern", {4.5f, 0, 1});
    b.Part(lantern, "Pole", PrimitiveMesh::Cylinder, {0, 1, 0}, {0.1f, 1, 0.1f}, {0.25f, 0.25f, 0.28f});
    // The renderer's colour is multiplied with the material's, so white leaves the tint and the
    // 0.55 alpha set below unchanged.
    auto* glass = b.Part(lantern, "Glass", PrimitiveMesh::Box, {0, 2.2f, 0}, {0.4f, 0.5f, 0.4f}, Color::White())
                      ->GetComponent<MeshRenderer>();
    glass->material = std::make_shared<Material>();
    glass->material->shader = ShaderKind::Transparent;
    glass->material->SetMainColor({1.0f, 0.9f, 0.55f, 0.55f});
    glass->material->SetColor("_EmissionColor", {0.5f, 0.4f, 0.15f});
    glass->castShadows = false;
    auto* lamp = lantern->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->color = {1.0f, 0.85f, 0.5f};
    lamp->range = 5;

    // the look that P switches: warm, a little punchier, with a soft vignette
    auto* volume = root->AddComponent<PostProcessVolume>();
    // A profile is created for this volume alone, so the values below affect no other volume.
    volume->profile = std::make_shared<PostProcessProfile>();
    volume->profile->tint = {1.04f, 1.0f, 0.94f};
    volume->profile->exposure = 0.1f;
    volume->profile->saturation = 1.05f;
    volume->profile->contrast = 1.08f;
    volume->profile->vignette = 0.45f;
    root->AddComponent<RenderDemoSwitch>()->volume = volume;

    // the rendering camera with its brain, and an orbit shot around the keeper
    GameObject* camObj = world.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetParent(&root->transform(), false);
    auto* cam = camObj->AddComponent<Camera>();
    // Matches the field of view given to the orbit camera's lens below; change the two together.
    cam->fieldOfView = 50;
    camObj->AddComponent<CameraBrain>();
    GameObject* orbitObj = b.Group("OrbitCamera", {0, 0, 0});
    auto* orbit = orbitObj->AddComponent<OrbitCamera>();
    // Stores a pointer into the keeper, which ties this camera to that object.
    orbit->follow = &keeper->transform();
    orbit->headingAxis.inputAxisName = "Mouse X";
    // Equals the keeper's yaw of 200. After the subtraction it is -160, the same direction.
    orbit->headingAxis.value = 200;
    orbit->headingAxis.value -= 360;  // inside the wrapped range
    orbit->verticalAxis.inputAxisName = "Mouse Y";
    orbit->verticalAxis.value = 0.45f;
    orbit->topRig = {6.5f, 5.0f};
    orbit->middleRig = {3.0f, 10.0f};
    orbit->bottomRig = {1.2f, 8.0f};
    orbit->lens.fieldOfView = 50;
    return root;
}

}  // namespace engine
