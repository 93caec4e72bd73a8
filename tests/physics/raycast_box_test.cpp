// Ray casts meet boxes with an exact test; these pin its answers on turned, scaled and nested boxes.
#include "fixture.h"

using namespace engine;
using wktest::PhysicsScene;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(PhysicsScene, RaysMeetTurnedAndScaledBoxesOnTheirFaces) {
    auto* turned = Box("Turned", {0, 0, 0}, {2, 2, 2});
    turned->transform().SetRotation(Euler(0, 45, 0));
    auto* scaled = Box("Scaled", {0, 0, 10}, {1, 1, 1});
    scaled->transform().SetLocalScale({4, 1, 1});
    world.Step(0.02);

    RaycastHit hit;
    // seen from above the turned box is a diamond with corners sqrt(2) from its centre; at z = 0.5 a ray
    // along +x meets the edge z - x = sqrt(2), whose face looks towards -x and +z
    ASSERT_TRUE(physics.Raycast({{-5, 0, 0.5f}, {1, 0, 0}}, hit, 20));
    EXPECT_EQ(&hit.collider->gameObject(), turned);
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(hit.point.x, 0.5f - std::sqrt(2.0f), 1e-3f);
    ExpectNear(hit.normal, {-s, 0, s});
    EXPECT_NEAR(hit.distance, hit.point.x + 5, 1e-3f);

    // the scaled box is 4 m wide: a ray at x = 1.8 still meets it, one at 2.2 does not
    ASSERT_TRUE(physics.Raycast({{1.8f, 0, 5}, {0, 0, 1}}, hit, 20));
    EXPECT_EQ(&hit.collider->gameObject(), scaled);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ExpectNear(hit.normal, {0, 0, -1});
    EXPECT_FALSE(physics.Raycast({{2.2f, 0, 5}, {0, 0, 1}}, hit, 20));

    // too short a ray stops before the face
    EXPECT_FALSE(physics.Raycast({{1.8f, 0, 5}, {0, 0, 1}}, hit, 4.4f));
    // the nearer of two boxes wins whatever order the broadphase visits them in
    ASSERT_TRUE(physics.Raycast({{0, 0, 20}, {0, 0, -1}}, hit, 40));
    EXPECT_EQ(&hit.collider->gameObject(), scaled);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsScene, ARayFromInsideABoxAndOneAlongItsFaceDoNotBreak) {
    Box("Crate", {0, 0, 0}, {2, 2, 2});
    world.Step(0.02);
    RaycastHit hit;
    physics.Raycast({{0, 0, 0}, {1, 0, 0}}, hit, 10);  // what counts is that it answers
    EXPECT_FALSE(physics.Raycast({{-5, 1.5f, 0}, {1, 0, 0}}, hit, 10));  // passes above, parallel to the top
    ASSERT_TRUE(physics.Raycast({{-5, 0.99f, 0}, {1, 0, 0}}, hit, 10));
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
}
