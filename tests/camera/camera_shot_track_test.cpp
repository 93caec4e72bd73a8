/*
 * Plays timelines written as inline JSON through a Director and checks which camera the brain
 * shows. A Stage builds its own world with a gameplay camera and two shots, loads the timeline
 * through a Ctx that collects reader errors, and binds the track's name to the brain. PlayTo then
 * starts the director and steps the world in 0.05 s frames, so the checks read the brain after a
 * known amount of time. The last test needs no world: it reads a faulty clip and looks at the
 * collected errors.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"
#include "engine/register.h"
#include "engine/timeline/director.h"

using namespace engine;

namespace {

// Object and asset lookups find nothing here, so a camera named in a clip has to be resolved
// later, from the director's bindings or the scene. Errors keep their order, which the last test
// relies on.
struct Ctx : reflect::ReadContext {
    std::vector<std::string> errors;
    const reflect::Registry& registry() const override { return reflect::Registry::Default(); }
    Object* ResolveObject(const std::string&, bool, const std::function<bool(Object*)>&) override { return nullptr; }
    std::shared_ptr<Asset> LoadAsset(const std::string&) override { return nullptr; }
    void Error(const std::string& m) override { errors.push_back(m); }
    void PushPath(const std::string&) override {}
    void PopPath() override {}
};

// The file-scope instance registers the engine types before main runs the tests; looking up
// "Director" first avoids a second registration in the shared default registry.
struct Registered {
    Registered() {
        if (!reflect::Registry::Default().Find("Director")) RegisterEngineTypes(reflect::Registry::Default());
    }
} registered;

// A brain whose gameplay camera stands at y = 10; shots "ShotA" at x = 0 and "ShotB" at x = 10.
struct Stage {
    World world;
    CameraBrain* brain;
    VirtualCamera *gameplay, *a, *b;
    Director* director;
    explicit Stage(const std::string& timeline) {
        auto* cam = world.CreateGameObject("Main");
        cam->AddComponent<Camera>();
        brain = cam->AddComponent<CameraBrain>();
        // With a cut the brain's own changes are immediate, so a position between two cameras can
        // only come from the timeline.
        brain->defaultBlend = {BlendStyle::Cut, 0, {}};
        gameplay = Shot("Gameplay", {0, 10, 0}, 50);
        // Above the 1 that Shot gives, so this camera wins whenever no timeline shot is live.
        gameplay->priority = 20;
        a = Shot("ShotA", {0, 0, 0}, 40);
        b = Shot("ShotB", {10, 0, 0}, 60);
        director = world.CreateGameObject("Cut")->AddComponent<Director>();
        Ctx ctx;
        director->playableAsset = reflect::LoadTimeline(reflect::Json::parse(timeline), ctx);
        // ASSERT_ macros return from the function and can't be used in a constructor, so reader
        // errors are recorded as non-fatal failures.
        for (auto& e : ctx.errors) ADD_FAILURE() << e;
        director->SetGenericBinding("Camera", brain);
    }
    VirtualCamera* Shot(const char* name, Vec3 at, float fov) {
        auto* v = world.CreateGameObject(name)->AddComponent<VirtualCamera>();
        v->transform().SetPosition(at);
        v->lens.fieldOfView = fov;
        v->priority = 1;
        return v;
    }
    // Plays from the start and stops at time t.
    void PlayTo(double t) {
        director->Play();
        world.Step(0);
        // Rounding absorbs the division error: 0.25 gives 5 frames and 2.5 gives 50, where
        // truncation could lose one.
        const int frames = int(std::lround(t / 0.05));
        for (int i = 0; i < frames; ++i) world.Step(0.05);
    }
    Vec3 at() const { return brain->output().position; }
};

}  // namespace

TEST(CameraShotTrack, OverlappingShotsMixByClipWeight) {
    const char* timeline = R"({"tracks": [{"kind": "CameraShot", "name": "Camera", "clips": [
        {"start": 0, "duration": 2, "easeIn": 0.5, "camera": "ShotA"},
        {"start": 1, "duration": 2, "camera": "ShotB"}]}]})";
    struct Case {
        // At 1.25 the overlap from 1 to 2 is a quarter done: x = 0.25 * 10 = 2.5, field of view
        // 0.75 * 40 + 0.25 * 60 = 45.
        double time;
        Vec3 position;
        float fov;
    } cases[] = {
        {0.25, {0, 5, 0}, 45},    // easing in from the gameplay camera, half way
        {0.75, {0, 0, 0}, 40},    // shot A alone
        {1.25, {2.5f, 0, 0}, 45},  // A 0.75, B 0.25
        {1.5, {5, 0, 0}, 50},
        {2.5, {10, 0, 0}, 60},    // shot B alone
    };
    for (auto& c : cases) {
        Stage s(timeline);
        s.PlayTo(c.time);
        // Fatal, because without timeline shots the values below would describe the gameplay
        // camera.
        ASSERT_TRUE(s.brain->HasTimelineShots()) << c.time;
        EXPECT_NEAR(s.at().x, c.position.x, 1e-3) << c.time;
        EXPECT_NEAR(s.at().y, c.position.y, 1e-3) << c.time;
        EXPECT_NEAR(s.brain->output().lens.fieldOfView, c.fov, 1e-3) << c.time;
        // The mix has to reach the brain's own object too, not just its output.
        EXPECT_NEAR(s.brain->transform().position().x, c.position.x, 1e-3) << c.time;
    }
}

TEST(CameraShotTrack, TheBrainGetsItsLiveCameraBackWhenTheTimelineEnds) {
    Stage s(R"({"tracks": [{"kind": "CameraShot", "name": "Camera", "clips": [
        {"start": 0, "duration": 1, "camera": "ShotB"}]}]})");
    s.PlayTo(0.5);
    EXPECT_NEAR(s.at().x, 10, 1e-3);
    s.PlayTo(1.0);  // runs past the end
    EXPECT_EQ(s.director->state(), PlayState::Stopped);
    // The brain needs one more frame after the director has stopped to choose its own camera
    // again.
    s.world.Step(0.05);
    EXPECT_FALSE(s.brain->HasTimelineShots());
    EXPECT_NEAR(s.at().x, 0, 1e-3);
    EXPECT_NEAR(s.at().y, 10, 1e-3);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), s.gameplay);
}

TEST(CameraShotTrack, ShotsResolveByBindingBeforeTheSceneAndStoppingHandsBack) {
    Stage s(R"({"tracks": [{"kind": "CameraShot", "name": "Camera", "clips": [
        {"start": 0, "duration": 5, "camera": "Close"}]}]})");
    // No object is called "Close", so only this binding can lead to x = 10.
    s.director->SetGenericBinding("Close", s.b);  // a stream name bound to shot B
    s.PlayTo(0.5);
    EXPECT_NEAR(s.at().x, 10, 1e-3);
    s.director->Stop();
    s.world.Step(0.05);
    EXPECT_NEAR(s.at().y, 10, 1e-3);

    // unbound and not in the scene: the gameplay camera stays on screen
    Stage none(R"({"tracks": [{"kind": "CameraShot", "name": "Camera", "clips": [
        {"start": 0, "duration": 5, "camera": "Nowhere"}]}]})");
    none.PlayTo(0.5);
    EXPECT_NEAR(none.at().y, 10, 1e-3);
}

TEST(CameraShotTrack, AClipWithoutACameraIsAnError) {
    Ctx ctx;
    reflect::LoadTimeline(reflect::Json::parse(R"({"tracks": [{"kind": "CameraShot", "clips": [
        {"start": 0, "duration": 1, "lens": 3}]}]})"), ctx);
    // Asserted before indexing, since a shorter vector would make errors[1] an out-of-range read.
    ASSERT_EQ(ctx.errors.size(), 2u);
    EXPECT_NE(ctx.errors[0].find("unknown field \"lens\""), std::string::npos);
    EXPECT_NE(ctx.errors[1].find("needs a \"camera\""), std::string::npos);
}
