/*
 * Checks how rigid bodies and colliders respond once the world is stepped. Tests place boxes,
 * attach bodies, change their state, advance time in fixed steps, then read back transforms,
 * velocities or ray hits. Tolerances are loose where contact or integration error matters, and
 * tight where an axis must not move at all.
 */
#include "fixture.h"

using namespace engine;
using wktest::PhysicsScene;

TEST_F(PhysicsScene, BodyFallsAndRestsOnFloor) {
    Floor();
    auto* box = Box("Crate", {0, 5, 0}, Vec3(1));
    auto* rb = Body(box);
    Run(0.5f);
    EXPECT_LT(box->transform().position().y, 4.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    Run(3);
    // The floor's top lies at y = 0, so a resting cube of edge 1 has its centre at 0.5.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsScene, FrozenYKeepsHeightButMovesSideways) {
    auto* box = Box("Crate", {0, 5, 0}, Vec3(1));
    auto* rb = Body(box);
    rb->constraints = kFreezePositionY | kFreezeRotation;
    rb->SetVelocity({2, 3, 0});
    Run(1);
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.0f);
    EXPECT_NEAR(box->transform().position().x, 2.0f, 0.1f);
    // constraints can change on any frame: released, it falls
    rb->constraints = kFreezeNone;
    Run(0.5f);
    EXPECT_LT(box->transform().position().y, 4.5f);
}

TEST_F(PhysicsScene, KinematicBodyDoesNotFallAndFollowsItsTransform) {
    auto* box = Box("Platform", {0, 5, 0}, Vec3(1));
    Body(box, true);
    Run(1);
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.0f);
    box->transform().SetPosition({3, 2, 0});
    Run(0.1f);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({3, 10, 0}, {0, -1, 0}, hit));
    // The platform's centre is now at y = 2 and its half height is 0.5, so a ray from above meets
    // it at 2.5 only if the collider followed the transform.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
}

TEST_F(PhysicsScene, ForceModes) {
    physics.SetGravity(Vec3(0));
    struct Case {
        ForceMode mode;
        Vec3 push;
        float expect;  // x velocity after one 0.02 s step of a 2 kg body
    } cases[] = {
        {ForceMode::Force, {10, 0, 0}, 10 / 2.0f * 0.02f},
        {ForceMode::Acceleration, {10, 0, 0}, 10 * 0.02f},
        {ForceMode::Impulse, {10, 0, 0}, 10 / 2.0f},
        {ForceMode::VelocityChange, {10, 0, 0}, 10},
    };
    // The cubes stand at z = 5, 10, 15 and 20, too far apart to touch and disturb each other's
    // velocity.
    float z = 0;
    for (auto& c : cases) {
        auto* rb = Body(Box("B", {0, 0, z += 5}, Vec3(1)));
        rb->mass = 2;
        world.Step(0.02);  // the body joins the world with its mass
        rb->AddForce(c.push, c.mode);
        world.Step(0.02);
        EXPECT_NEAR(rb->velocity().x, c.expect, 1e-3f) << int(c.mode);
    }
}

TEST_F(PhysicsScene, DragSlowsAndGravityCanBeOff) {
    auto* a = Body(Box("A", {0, 10, 0}, Vec3(1)));
    a->useGravity = false;
    a->drag = 2;
    a->SetVelocity({4, 0, 0});
    Run(1);
    EXPECT_FLOAT_EQ(a->transform().position().y, 10.0f);
    // Continuous decay at drag 2 for 1 s would leave 4 * e^-2, about 0.54 m/s; the wide bounds
    // allow for the stepped form.
    EXPECT_LT(a->velocity().x, 1.0f);
    EXPECT_GT(a->velocity().x, 0.1f);
}

TEST_F(PhysicsScene, MovePositionCarriesAKinematicBody) {
    auto* go = Box("Lift", {0, 0, 0}, Vec3(1));
    auto* rb = Body(go, true);
    world.Step(0.02);
    rb->MovePosition({0, 1, 0});
    world.Step(0.02);
    EXPECT_NEAR(go->transform().position().y, 1.0f, 1e-4f);
}

TEST_F(PhysicsScene, MeshColliderIsSolidAndCanBeRemoved) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound to face up: for the first, (10,0,10) x (10,0,0) = (0,100,0),
    // towards the falling box.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    auto* ground = world.CreateGameObject("Ground");
    auto* mc = ground->AddComponent<MeshCollider>();
    mc->SetMesh(mesh);
    auto* box = Box("Crate", {0, 3, 0}, Vec3(1));
    Body(box);
    Run(2);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    // The box is at rest by now, so losing its support must also set a settled body moving again.
    world.DestroyImmediate(mc);
    Run(0.5f);
    EXPECT_LT(box->transform().position().y, 0.0f);
    // a broken mesh is refused, not crashed on
    auto bad = std::make_shared<TriangleMesh>();
    bad->vertices = {{0, 0, 0}};
    bad->indices = {0, 1, 7};
    ground->AddComponent<MeshCollider>()->SetMesh(bad);
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 5));
}
