/*
 * Draws small scenes without a window and checks the pixels read back. A test builds its world,
 * attaches a renderer through MakeOffscreen, calls Step to draw a frame, then copies it out with
 * ReadPixels and picks points with At. Step has to come before each read that should show a
 * change. Where no off-screen renderer can be made these tests skip; the null renderer test draws
 * nothing and does not depend on one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/demo_scene.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// An off-screen renderer, or a skip (with the reason in the log) on a machine without EGL.
Renderer* MakeOffscreen(World& w, int width, int height) {
    try {
        return &Renderer::CreateOffscreen(w, width, height);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no off-screen GL here: %s\n", e.what());
        return nullptr;
    }
}

struct Pixel {
    int r, g, b;
};
// Rows are tightly packed, four bytes per pixel, and alpha is dropped: (80, 60) at width 160
// starts at byte (60 * 160 + 80) * 4 = 38720. There is no bounds check, so x and y must lie inside
// the image.
Pixel At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

// The cube's near face is at z = 4 - 0.75 = 3.25, where a 60 degree view reaches about 1.88 to
// each side. A half-width of 0.75 therefore covers the centre and leaves the corners to the sky.
struct RedCubeFixture {
    World w;
    RedCubeFixture() {
        GameObject* cam = w.CreateGameObject("Cam");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->fieldOfView = 60;
        GameObject* sun = w.CreateGameObject("Sun");
        sun->transform().SetEulerAngles({30, 20, 0});
        auto* l = sun->AddComponent<Light>();
        l->type = LightType::Directional;
        auto* rs = w.CreateGameObject("Settings")->AddComponent<RenderSettings>();
        rs->fog = false;
        // One colour for all three makes a background pixel predictable wherever it lies,
        // whichever row comes first in the buffer.
        rs->skyColor = rs->horizonColor = rs->groundColor = {0.1f, 0.2f, 0.9f};
        GameObject* cube = w.CreateGameObject("Cube");
        cube->transform().SetPosition({0, 0, 4});
        cube->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
        cube->AddComponent<MeshRenderer>()->color = {1, 0, 0};
    }
};

TEST(Offscreen, RedCubeInFrontOfTheCameraShowsRedOverTheSky) {
    RedCubeFixture f;
    Renderer* r = MakeOffscreen(f.w, 160, 120);
    if (!r) GTEST_SKIP() << "no EGL display can be created";
    f.w.Step(1.0 / 60);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(px, w, h));
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 120);
    const Pixel centre = At(px, w, 80, 60);
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    const Pixel corner = At(px, w, 3, 3);  // sky
    EXPECT_GT(corner.b, 150);
    EXPECT_LT(corner.r, 60);
    EXPECT_GT(r->stats().drawCalls, 0);

    const auto file = std::filesystem::temp_directory_path() / "wk_red_cube.png";
    EXPECT_TRUE(r->Screenshot(file.string()));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::filesystem::remove(file);
    // A path that cannot be written gives false, not an exception.
    EXPECT_FALSE(r->Screenshot("/nonexistent-dir/x.png"));
}

TEST(Offscreen, TheSunLightsTheFacesTurnedToIt) {
    RedCubeFixture f;
    Renderer* r = MakeOffscreen(f.w, 160, 120);
    if (!r) GTEST_SKIP() << "no EGL display can be created";
    auto* sun = f.w.FindObjectOfType<Light>();
    f.w.Step(1.0 / 60);
    std::vector<uint8_t> lit, dark;
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(lit, w, h));
    sun->transform().SetEulerAngles({30, 200, 0});  // now shining on the back faces
    f.w.Step(1.0 / 60);
    ASSERT_TRUE(r->ReadPixels(dark, w, h));
    // Only the yaw changed, by 180 degrees, so the sun's height is the same in both frames.
    // Comparing the two avoids fixing an exact brightness.
    EXPECT_GT(At(lit, w, 80, 60).r, At(dark, w, 80, 60).r + 40);
}

TEST(Offscreen, EveryQualityLevelRendersAndModelPartsBatch) {
    World w;
    Renderer* r = MakeOffscreen(w, 320, 180);
    if (!r) GTEST_SKIP() << "no EGL display can be created";
    BuildRenderDemo(w);
    for (QualityLevel q : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High}) {
        SCOPED_TRACE(int(q));
        r->SetQuality(q);
        w.Step(1.0 / 60);
        std::vector<uint8_t> px;
        int width = 0, height = 0;
        ASSERT_TRUE(r->ReadPixels(px, width, height));
        EXPECT_EQ(width, 320);
        // some sixty parts share a handful of meshes: far fewer draws than parts
        EXPECT_GT(r->stats().instances, 50);
        EXPECT_LT(r->stats().drawCalls, 30);
    }
    // The new size is checked after a further Step, in the image as well as in the camera's pixel
    // width.
    r->Resize(200, 100);
    w.Step(1.0 / 60);
    std::vector<uint8_t> px;
    int width = 0, height = 0;
    ASSERT_TRUE(r->ReadPixels(px, width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(Camera::main(w)->pixelWidth(), 200);
}

TEST(NullRenderer, KeepsCameraSizesAndRefusesScreenshots) {
    World w;
    auto& r = Renderer::CreateNull(w, 1024, 768);
    GameObject* cam = w.CreateGameObject("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    w.Step(1.0 / 60);
    EXPECT_EQ(Camera::main(w)->pixelWidth(), 1024);
    EXPECT_FALSE(r.Screenshot("never.png"));
    EXPECT_FALSE(std::filesystem::exists("never.png"));
    // The world already has a renderer, and a second one is refused.
    EXPECT_THROW(Renderer::CreateNull(w), std::logic_error);
}

}  // namespace
}  // namespace engine
