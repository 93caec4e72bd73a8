/*
 * Checks projection, blend curves, the brain's choice and blending of virtual cameras, orbit
 * placement and impulse shake, each in a small world built in code. The brain tests share Rig,
 * which puts a Camera and a CameraBrain on one object and adds virtual cameras by priority. Some
 * call UpdateBrain with a chosen time step to look at selection and blending alone; others step
 * the world, so that the order of phases within a frame counts as well. Results are mostly read
 * from the camera object's transform and its Camera, where the brain writes what it shows.
 */
#include <gtest/gtest.h>

#include "engine/camera/blend.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/orbit_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// eps bounds each axis on its own, not the distance between the points. A failure is reported at
// the lines in here, so the values have to tell which call it was.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Camera, ProjectsWorldToScreenAndBack) {
    World w;
    GameObject* go = w.CreateGameObject("Cam");
    go->transform().SetPosition({1, 2, -3});
    go->transform().SetEulerAngles({15, 30, 0});
    auto* cam = go->AddComponent<Camera>();
    // Sets the screen centre to the (640, 360) expected below.
    cam->SetPixelSize(1280, 720);
    for (Vec3 p : {Vec3(1, 2, 5), Vec3(4, -1, 10), Vec3(-3, 3, 2), Vec3(2, 2.5f, 40)}) {
        // s.z holds the distance along the view; without it the way back could not tell points on
        // the same ray apart.
        const Vec3 s = cam->WorldToScreenPoint(p);
        ExpectNear(cam->ScreenToWorldPoint(s), p);
    }
    // the screen centre lies straight ahead, at the distance along the view
    const Vec3 ahead = go->transform().position() + go->transform().forward() * 7.0f;
    ExpectNear(cam->WorldToScreenPoint(ahead), {640, 360, 7});
    // up and right on screen are up and right in the world
    EXPECT_GT(cam->WorldToScreenPoint(ahead + go->transform().up()).y, 360);
    EXPECT_GT(cam->WorldToScreenPoint(ahead + go->transform().right()).x, 640);
}

TEST(Camera, ScreenPointRayPassesThroughTheProjectedPoint) {
    World w;
    GameObject* go = w.CreateGameObject("Cam");
    go->transform().SetEulerAngles({20, -40, 0});
    auto* cam = go->AddComponent<Camera>();
    cam->SetPixelSize(800, 600);
    const Vec3 target(-6, -2, 8);
    const Vec3 s = cam->WorldToScreenPoint(target);
    // The conversion to Vec2 drops the depth, so the ray has to be found from the pixel alone.
    const ViewRay ray = cam->ScreenPointToRay(Vec2(s));
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    // This is a distance only because the direction has unit length, as checked above. It gives
    // the point on the ray nearest to the target, which must be the target itself.
    const float along = glm::dot(target - ray.origin, ray.direction);
    ExpectNear(PointOnRay(ray, along), target, 1e-2f);
}

// A camera needs both the tag and an active object. Switching off the tagged one gives null again
// rather than falling back to the untagged "Other", and MainCameraRay then reports false.
TEST(Camera, MainCameraIsTheActiveOneTaggedMainCamera) {
    World w;
    w.CreateGameObject("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(w), nullptr);
    GameObject* a = w.CreateGameObject("A");
    a->SetTag("MainCamera");
    auto* ca = a->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(w), ca);
    a->SetActive(false);
    EXPECT_EQ(Camera::main(w), nullptr);
    ViewRay r;
    EXPECT_FALSE(MainCameraRay(w, {1, 1}, r));
}

// Expected weights at the start, at a quarter, at half and at the end of the blend.
struct BlendCase {
    BlendStyle style;
    float w0, w25, w50, w100;
};

// The numbers fit 3t^2 - 2t^3 for EaseInOut (0.1875 - 0.03125 = 0.15625 at t = 0.25), 2t^2 - t^3
// for EaseIn, t^2 for HardIn and 1 - (1 - t)^2 for HardOut. Cut has full weight even at time 0.
TEST(Blend, EveryStyleHasItsShape) {
    const BlendCase cases[] = {
        {BlendStyle::Cut, 1, 1, 1, 1},
        {BlendStyle::EaseInOut, 0, 0.15625f, 0.5f, 1},
        {BlendStyle::EaseIn, 0, 0.109375f, 0.375f, 1},
        {BlendStyle::EaseOut, 0, 0.296875f, 0.625f, 1},
        {BlendStyle::HardIn, 0, 0.0625f, 0.25f, 1},
        {BlendStyle::HardOut, 0, 0.4375f, 0.75f, 1},
        {BlendStyle::Linear, 0, 0.25f, 0.5f, 1},
        {BlendStyle::Custom, 0, 0.4f, 0.8f, 1},  // the curve below
    };
    // A time of 0.25 lies halfway between the first two keys and reads as half of 0.8, which is
    // 0.4.
    BlendCurve curve{{{0, 0}, {0.5f, 0.8f}, {1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        EXPECT_NEAR(BlendWeight(c.style, 0, &curve), c.w0, 1e-5f);
        EXPECT_NEAR(BlendWeight(c.style, 0.25f, &curve), c.w25, 1e-5f);
        EXPECT_NEAR(BlendWeight(c.style, 0.5f, &curve), c.w50, 1e-5f);
        EXPECT_NEAR(BlendWeight(c.style, 1, &curve), c.w100, 1e-5f);
    }
    // out-of-range times clamp; a custom blend without keys reads as linear
    EXPECT_EQ(BlendWeight(BlendStyle::Linear, 2), 1);
    EXPECT_EQ(BlendWeight(BlendStyle::EaseIn, -1), 0);
    EXPECT_NEAR(BlendWeight(BlendStyle::Custom, 0.3f, nullptr), 0.3f, 1e-6f);
}

// The initialisers run in declaration order: camObj needs w, and cam and brain need camObj, so
// these members can't be reordered freely.
struct Rig {
    World w;
    GameObject* camObj = w.CreateGameObject("Main Camera");
    Camera* cam = camObj->AddComponent<Camera>();
    CameraBrain* brain = camObj->AddComponent<CameraBrain>();

    // The order of calls matters to the tests: on equal priority the camera activated later is
    // shown.
    VirtualCamera* Shot(const char* name, int priority, Vec3 pos, float fov = 60) {
        GameObject* go = w.CreateGameObject(name);
        go->transform().SetPosition(pos);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->lens.fieldOfView = fov;
        return v;
    }
};

TEST(CameraBrain, ShowsTheHighestPriorityThenTheNewestOnTies) {
    Rig r;
    r.brain->defaultBlend = {BlendStyle::Cut, 0, {}};
    auto* low = r.Shot("Low", 5, {0, 0, 0});
    auto* high = r.Shot("High", 20, {10, 0, 0});
    auto* tie = r.Shot("Tie", 20, {20, 0, 0});
    r.brain->UpdateBrain(0.1f);
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), tie) << "equal priority: the most recently activated";
    ExpectNear(r.camObj->transform().position(), {20, 0, 0});

    high->gameObject().SetActive(false);
    high->gameObject().SetActive(true);  // re-activated: now the newest
    r.brain->UpdateBrain(0.1f);
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), high);

    // Two ways out of the choice: an inactive object and a disabled component. Both leave "Low" as
    // the only candidate.
    high->gameObject().SetActive(false);
    tie->SetEnabled(false);
    r.brain->UpdateBrain(0.1f);
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), low);
    EXPECT_TRUE(low->isLive());
    EXPECT_FALSE(tie->isLive());

    low->priority = -1;  // the only candidate still shows
    r.brain->UpdateBrain(0.1f);
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), low);
}

TEST(CameraBrain, BlendsPositionRotationAndLensOverTheDefaultBlend) {
    Rig r;
    r.brain->defaultBlend = {BlendStyle::Linear, 2, {}};
    auto* a = r.Shot("A", 10, {0, 0, 0}, 40);
    r.brain->UpdateBrain(0.1f);
    EXPECT_FALSE(r.brain->IsBlending()) << "the first camera is shown at once";
    auto* b = r.Shot("B", 11, {10, 0, 0}, 80);
    b->transform().SetEulerAngles({0, 90, 0});
    // B outranks A, and the update that notices it already counts towards the blend: 1 s of 2
    // gives weight 0.5, so x = 5, field of view (40 + 80) / 2 = 60 and yaw 45.
    r.brain->UpdateBrain(1.0f);
    EXPECT_TRUE(r.brain->IsBlending());
    EXPECT_NEAR(r.brain->blendWeight(), 0.5f, 1e-5f);
    ExpectNear(r.camObj->transform().position(), {5, 0, 0});
    EXPECT_NEAR(r.cam->fieldOfView, 60, 1e-3f);
    // Compared by the angle between them, because q and -q are the same rotation with different
    // components.
    EXPECT_NEAR(Angle(r.camObj->transform().rotation(), Euler(0, 45, 0)), 0, 0.1f);
    r.brain->UpdateBrain(1.0f);
    EXPECT_FALSE(r.brain->IsBlending());
    ExpectNear(r.camObj->transform().position(), {10, 0, 0});
    EXPECT_NEAR(r.cam->fieldOfView, 80, 1e-3f);
    (void)a;
}

TEST(CameraBrain, AChangeInMidBlendStartsFromWhatIsOnScreen) {
    Rig r;
    r.brain->defaultBlend = {BlendStyle::Linear, 2, {}};
    auto* a = r.Shot("A", 10, {0, 0, 0});
    r.brain->UpdateBrain(0.1f);
    auto* b = r.Shot("B", 11, {10, 0, 0});
    r.brain->UpdateBrain(1.0f);  // halfway: at x = 5
    b->gameObject().SetActive(false);
    // An update of zero length picks up the change without advancing the new blend, so the camera
    // must not jump away from x = 5.
    r.brain->UpdateBrain(0.0f);
    ExpectNear(r.camObj->transform().position(), {5, 0, 0});
    r.brain->UpdateBrain(1.0f);
    // Half of a new 2 s blend from x = 5 to A at 0 gives 2.5. A blend that started from B's own
    // position would give 5 here.
    ExpectNear(r.camObj->transform().position(), {2.5f, 0, 0});
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), a);
}

struct PhaseCase {
    CameraUpdateMethod method;
    int phase;               // lastUpdatePhase after a frame
    int64_t updatesPerFrame; // with a 0.04 s frame and 0.02 s fixed steps
};

// Two fixed steps fit into the frame, so the FixedUpdate brain runs twice and the LateUpdate and
// SmartUpdate ones once. Phase 0 means it has not run yet; the manual brain stays there until
// ManualUpdate is called, which reports phase 4.
TEST(CameraBrain, RunsInThePhaseOfItsUpdateMethod) {
    const PhaseCase cases[] = {
        {CameraUpdateMethod::FixedUpdate, 1, 2},
        {CameraUpdateMethod::LateUpdate, 2, 1},
        {CameraUpdateMethod::SmartUpdate, 3, 1},
        {CameraUpdateMethod::ManualUpdate, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.method));
        Rig r;
        r.brain->updateMethod = c.method;
        r.Shot("A", 10, {1, 2, 3});
        r.w.Step(0.04);
        EXPECT_EQ(r.brain->lastUpdatePhase(), c.phase);
        EXPECT_EQ(r.brain->updateCount(), c.updatesPerFrame);
        if (c.method == CameraUpdateMethod::ManualUpdate) {
            r.brain->ManualUpdate();
            EXPECT_EQ(r.brain->lastUpdatePhase(), 4);
            ExpectNear(r.camObj->transform().position(), {1, 2, 3});
        }
    }
}

TEST(CameraBrain, LateUpdateSeesTargetsMovedThisFrame) {
    // Moves by a fixed 1 per Update whatever the frame time, so the target stands at x = 1 after
    // one step and x = 2 after two.
    struct Mover : Component {
        void Update() override { transform().Translate({1, 0, 0}); }
    };
    Rig r;
    r.brain->defaultBlend = {BlendStyle::Cut, 0, {}};
    GameObject* target = r.w.CreateGameObject("Target");
    target->AddComponent<Mover>();
    auto* v = r.Shot("Follow", 10, {0, 0, 0});
    v->follow = &target->transform();
    v->followOffset = {0, 0, -5};
    r.w.Step(0.02);
    // A brain that ran before Update would still show x = 0 here. The follow offset has no x part,
    // so both x values must agree.
    EXPECT_NEAR(r.camObj->transform().position().x, target->transform().position().x, 1e-4f);
    r.brain->SetEnabled(false);  // a disabled brain leaves the camera where it is
    r.w.Step(0.02);
    EXPECT_NEAR(r.camObj->transform().position().x, 1, 1e-4f);
}

TEST(OrbitCamera, AxesWrapOrClampAndPlaceTheCameraOnTheRings) {
    AxisState heading;  // wraps over -180..180
    heading.value = 170;
    heading.inputAxisValue = 1;
    heading.maxSpeed = 100;
    heading.Update(0.2f);
    // 100 per second for 0.2 s takes 170 to 190, which wraps round to -170.
    EXPECT_NEAR(heading.value, -170, 1e-3f);
    AxisState vertical{"", -1, 0.2f, 2, 0, 1, false};
    vertical.Update(0.5f);
    // This axis has the range 0 to 1 and doesn't wrap. The step would take it below 0, so it must
    // stop at exactly 0.
    EXPECT_EQ(vertical.value, 0);

    World w;
    GameObject* target = w.CreateGameObject("Target");
    target->transform().SetPosition({0, 0, 10});
    auto* orbit = w.CreateGameObject("Orbit")->AddComponent<OrbitCamera>();
    orbit->follow = &target->transform();
    orbit->headingAxis.value = 90;  // standing to the left, looking right along +x
    // 0.5 selects the middle ring and 1 the top one; 0.25 lies halfway between the bottom and
    // middle rings.
    orbit->verticalAxis.value = 0.5f;
    const CameraState s = orbit->UpdateState(0);
    ExpectNear(s.position, {-orbit->middleRig.radius, orbit->middleRig.height, 10});
    // From the ring to the target the view goes right by the radius and down by the height, so the
    // camera aims at the target's own position.
    ExpectNear(s.rotation * Forward(), Normalized(Vec3(orbit->middleRig.radius, -orbit->middleRig.height, 0)));
    EXPECT_NEAR(orbit->RingAt(1).radius, orbit->topRig.radius, 1e-6f);
    EXPECT_NEAR(orbit->RingAt(0.25f).height, (orbit->bottomRig.height + orbit->middleRig.height) / 2, 1e-5f);
}

TEST(ImpulseSource, ShakesTheBrainOutputThenSettles) {
    Rig r;
    r.brain->defaultBlend = {BlendStyle::Cut, 0, {}};
    r.Shot("A", 10, {0, 0, 0});
    auto* src = r.w.CreateGameObject("Shaker")->AddComponent<ImpulseSource>();
    // A frame before the impulse shows that the shot alone leaves the camera at the origin, so any
    // later offset is the shake.
    r.w.Step(0.02);
    ExpectNear(r.camObj->transform().position(), {0, 0, 0});
    src->GenerateImpulseWithForce(4);
    float maxOffset = 0;
    for (int i = 0; i < 10; ++i) {
        r.w.Step(0.02);
        // Keeps the peak over 0.2 s, since a shake may pass close to zero in a single frame.
        maxOffset = std::max(maxOffset, glm::length(r.camObj->transform().position()));
    }
    EXPECT_GT(maxOffset, 0.05f);
    // Another 0.8 s: by then the offset must be gone and the world's channel must hold no finished
    // impulse.
    for (int i = 0; i < 40; ++i) r.w.Step(0.02);
    ExpectNear(r.camObj->transform().position(), {0, 0, 0});
    EXPECT_TRUE(ImpulseChannel::Of(r.w).empty());
}

}  // namespace
}  // namespace engine
