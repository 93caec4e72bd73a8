/*
 * Checks what the physics world reports to game code: trigger enter and exit events, raycast hits,
 * pointer events on colliders, and a vehicle driven through the input system. Small logging
 * components turn callbacks into strings, so the order and number of events can be compared in one
 * go. Scenes are assembled from boxes and bodies by the shared fixture, and most results appear
 * only after the simulation has been stepped.
 */
#include "fixture.h"

#include "engine/input/input.h"
#include "engine/physics/collider_pointer.h"
#include "engine/physics/vehicle.h"

using namespace engine;
using wktest::PhysicsScene;

namespace {

// An entry names the listener first and the other object second, so "Zone>enter:Ball" was heard by
// Zone. All listeners of a test write to one vector, which also records the order between the two
// sides. A null log mutes the component.
struct TriggerLog : Component {
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& c) override {
        if (log) log->push_back(name() + ">enter:" + c.name());
    }
    void OnTriggerExit(Collider& c) override {
        if (log) log->push_back(name() + ">exit:" + c.name());
    }
};

struct PointerLog : Component {
    std::vector<std::string> log;
    // The height is cut to a whole number, so a press at y = 2 reads "down@2" with no float digits
    // to compare.
    void OnPointerDown(const PointerEventData& e) override { log.push_back("down@" + std::to_string(int(e.worldPoint.y))); }
    void OnPointerDrag(const PointerEventData&) override { log.push_back("drag"); }
    void OnPointerUp(const PointerEventData&) override { log.push_back("up"); }
};

}  // namespace

struct Triggers : PhysicsScene {
    std::vector<std::string> log;
    GameObject* zone = nullptr;
    GameObject* ball = nullptr;
    Rigidbody* rb = nullptr;
    // A trigger box 2 m wide at the origin and a ball-sized body 5 m to its left. Gravity is off
    // so that the body stays level with the zone.
    void SetUp() override {
        zone = Box("Zone", {0, 0, 0}, Vec3(2), true);
        zone->AddComponent<TriggerLog>()->log = &log;
        ball = Box("Ball", {-5, 0, 0}, Vec3(0.5f));
        ball->AddComponent<TriggerLog>()->log = &log;
        rb = Body(ball);
        rb->useGravity = false;
    }
    // the world outlives the log: tearing it down still ends pairs
    void TearDown() override {
        for (auto* t : world.FindObjectsOfType<TriggerLog>(true)) t->log = nullptr;
    }
};

TEST_F(Triggers, EnterAndExitExactlyOnceEach) {
    // 5 m/s for 2.5 s covers 12.5 m, enough to enter and leave the zone completely.
    rb->SetVelocity({5, 0, 0});
    Run(2.5f);  // passes from x = -5 through the zone to x = 7.5
    EXPECT_EQ(log, (std::vector<std::string>{"Zone>enter:Ball", "Ball>enter:Zone", "Zone>exit:Ball", "Ball>exit:Zone"}));
}

// Overlap alone is not enough: with the body removed, two plain colliders report nothing. Adding a
// kinematic body yields two entries, one for each side.
TEST_F(Triggers, NoPairWithoutARigidBody) {
    world.DestroyImmediate(rb);
    ball->transform().SetPosition({0, 0, 0});
    Run(0.2f);
    EXPECT_TRUE(log.empty());
    // a kinematic body counts
    Body(ball, true);
    Run(0.1f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Triggers, SwitchingOffEndsThePair) {
    ball->transform().SetPosition({0, 0, 0});
    Run(0.1f);
    ASSERT_EQ(log.size(), 2u);
    // just the collider off: both sides hear the exit
    ball->GetComponent<BoxCollider>()->SetEnabled(false);
    // Checked without a step in between: disabling the collider delivers the exits at once, while
    // the enter after enabling it again needs the simulation to run.
    EXPECT_EQ(log, (std::vector<std::string>{"Zone>enter:Ball", "Ball>enter:Zone", "Zone>exit:Ball", "Ball>exit:Zone"}));
    log.clear();
    ball->GetComponent<BoxCollider>()->SetEnabled(true);
    Run(0.1f);
    ASSERT_EQ(log.size(), 2u);
    log.clear();
    // the whole object destroyed: only the zone hears it, and nothing follows on later steps
    world.DestroyImmediate(ball);
    // The ball's own listener is destroyed with it, so just one exit is logged, unlike the two
    // when only its collider was switched off.
    EXPECT_EQ(log, (std::vector<std::string>{"Zone>exit:Ball"}));
    Run(0.1f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(PhysicsScene, RaycastLayerMasksAndTriggerModes) {
    auto* wall = Box("Wall", {0, 0, 10}, {4, 4, 1});
    wall->SetLayer(Layers::Layer("Ground"));
    auto* trigger = Box("Sensor", {0, 0, 5}, {4, 4, 1}, true);
    auto* hidden = Box("Hidden", {0, 0, 2}, {4, 4, 1});
    hidden->SetLayer(Layers::kIgnoreRaycast);
    // Along this ray the near faces lie at 1.5 (Hidden), 4.5 (Sensor) and 9.5 (Wall). Each case
    // removes some of them by layer or trigger mode and expects the nearest one left. The limit of
    // 9 with triggers ignored therefore finds nothing, as the wall starts half a metre further on.
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    struct Case {
        const char* what;
        int mask;
        QueryTriggerInteraction mode;
        float maxDistance;
        const char* expect;  // nullptr: no hit
    } cases[] = {
        {"default hits triggers", Layers::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, PhysicsWorld::kInfinity, "Sensor"},
        {"ignore skips triggers", Layers::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, PhysicsWorld::kInfinity, "Wall"},
        {"collide hits triggers", Layers::kDefaultRaycastLayers, QueryTriggerInteraction::Collide, PhysicsWorld::kInfinity, "Sensor"},
        {"ground only", Layers::Mask({"Ground"}), QueryTriggerInteraction::Collide, PhysicsWorld::kInfinity, "Wall"},
        {"all layers", Layers::kAll, QueryTriggerInteraction::Collide, PhysicsWorld::kInfinity, "Hidden"},
        {"too short", Layers::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, 9, nullptr},
        {"empty mask", 0, QueryTriggerInteraction::Collide, PhysicsWorld::kInfinity, nullptr},
    };
    for (auto& c : cases) {
        RaycastHit hit;
        const bool got = physics.Raycast(ray, hit, c.maxDistance, c.mask, c.mode);
        if (!c.expect) {
            EXPECT_FALSE(got) << c.what;
            continue;
        }
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(hit.collider->name(), c.expect) << c.what;
    }
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(ray, hit, PhysicsWorld::kInfinity, Layers::kAll, QueryTriggerInteraction::Ignore));
    // Hidden is centred at 2 and 1 deep, so its face is at 1.5, and its normal points back towards
    // the ray's origin.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // With no trigger mode given the sensor is included, making three hits, ordered from near to
    // far.
    auto all = physics.RaycastAll(ray, PhysicsWorld::kInfinity, Layers::kAll);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->name(), "Hidden");
    EXPECT_EQ(all[2].collider->name(), "Wall");
    (void)trigger;
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "a zero direction hits nothing";
}

TEST_F(PhysicsScene, RaycastFindsBodyPartsAndFarTargets) {
    auto* go = Box("Far", {0, 0, 5000}, Vec3(2));
    auto* sphere = go->AddComponent<SphereCollider>();
    // The box reaches only to y = 1, so the ray at y = 3 can meet nothing but the sphere. The hit
    // names the exact collider, while its rigid body is the one shared by the whole object.
    sphere->center = {0, 3, 0};
    Body(go, true);
    world.Step(0.02);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 3, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_EQ(hit.rigidbody(), go->GetComponent<Rigidbody>());
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, go->GetComponent<BoxCollider>());
    // The box is 2 deep around 5000, so its face is at 4999. The tight tolerance checks that
    // distance stays precise this far out.
    EXPECT_NEAR(hit.distance, 4999, 0.01f);
}

TEST_F(PhysicsScene, PointerPressDragReleaseOnACollider) {
    auto* target = Box("Target", {0, 2, 10}, Vec3(2));
    auto* log = target->AddComponent<PointerLog>();
    auto& pointer = ColliderPointer::Of(world);
    const Ray at{{0, 2, 0}, {0, 0, 1}};
    // Feed only hands over the pointer sample, and the following step turns it into events, so
    // each sample gets its own step.
    pointer.Feed(at, {10, 10}, true);
    world.Step(0.02);
    pointer.Feed(at, {10, 10}, true);  // held still: no drag
    world.Step(0.02);
    // The press captures the collider: a drag goes to it even though this ray misses it, and so
    // does the release.
    pointer.Feed({{50, 2, 0}, {0, 0, 1}}, {20, 10}, true);  // moved off the collider: still the pressed one
    world.Step(0.02);
    pointer.Feed(at, {20, 10}, false);
    world.Step(0.02);
    EXPECT_EQ(log->log, (std::vector<std::string>{"down@2", "drag", "up"}));
    // the UI took the press: nothing reaches the collider
    log->log.clear();
    // With the flag set the press never captures the collider, so the later release has no target
    // either.
    pointer.uiTookPointer = true;
    pointer.Feed(at, {10, 10}, true);
    world.Step(0.02);
    pointer.Feed(at, {10, 10}, false);
    world.Step(0.02);
    EXPECT_TRUE(log->log.empty());
}

TEST_F(PhysicsScene, VehicleDrivesWithThrottleAndStopsWithBrake) {
    auto& input = world.Emplace<Input>(world);
    Floor()->transform().SetLocalScale({10, 1, 10});
    auto* car = Box("Car", {0, 1, 0}, {1.8f, 0.6f, 4});
    auto* rb = Body(car);
    rb->mass = 800;
    auto* v = car->AddComponent<VehicleController>();
    v->control = true;
    // The car starts above the floor and needs time to drop, so the start position is taken only
    // once all four wheels touch the ground.
    Run(1);  // settle on the wheels
    EXPECT_EQ(v->wheelsOnGround(), 4);
    const float z0 = car->transform().position().z;
    input.SetAxis("Vertical", 1);
    Run(3);
    EXPECT_GT(car->transform().position().z - z0, 5.0f);
    EXPECT_GT(v->speed(), 3.0f);
    input.SetAxis("Vertical", 0);
    // Jump works as the brake while driving. The throttle is released first, so the two do not act
    // against each other.
    input.SetButton("Jump", true);
    Run(4);
    EXPECT_NEAR(v->speed(), 0.0f, 0.2f);
    // off control and with the engine stopped, input does nothing
    input.SetButton("Jump", false);
    // The brake is already released here, so it is the stopped engine, and not the brake, that
    // keeps the car in place under full throttle.
    v->StopEngine();
    input.SetAxis("Vertical", 1);
    const float z1 = car->transform().position().z;
    Run(1);
    EXPECT_NEAR(car->transform().position().z, z1, 0.3f);
}
