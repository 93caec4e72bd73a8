/*
 * Covers the rotation helpers, poses and order in the transform hierarchy, moving objects between
 * scenes, and the random source. Angles are in degrees, forward is +z and right is +x. SetPosition
 * and SetRotation write world values while the SetLocal calls write relative to the parent, so
 * moving a parent changes the world pose of its children and leaves their local values alone.
 * Results are compared with tolerances, because rotations go through float trigonometry.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {

// eps is an absolute limit for each component. Euler angles need a wider one than positions, as
// they lose precision on the way through a quaternion.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(TransformMath, APositiveYawTurnsForwardToTheRight) {
    ExpectNear(Euler(0, 90, 0) * Forward(), Right());
    ExpectNear(Euler(0, -90, 0) * Forward(), -Right());
    // a positive pitch looks down
    ExpectNear(Euler(90, 0, 0) * Forward(), -Up());
}

TEST(TransformMath, EulerAnglesRoundTrip) {
    // Every angle lies in 0 to 360 and the pitches stay clear of 90, so each rotation has one
    // expected split: 350 must come back as 350, not as -10.
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 10}, {80, 270, 5}, {0, 180, 0}, {30, 0, 200}};
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        ExpectNear(EulerAngles(Euler(e)), e, 1e-2f);
    }
    // gimbal lock keeps the rotation, if not the split
    const Quat q = Euler(90, 30, 20);
    // At a pitch of 90, yaw and roll turn about the same axis and many pairs give one rotation, so
    // the rebuilt rotation is compared and not the angles.
    EXPECT_LT(Angle(Euler(EulerAngles(q)), q), 0.05f);
}

TEST(TransformMath, LookRotationFacesItsDirection) {
    ExpectNear(LookRotation(Vec3(1, 0, 1)) * Forward(), glm::normalize(Vec3(1, 0, 1)));
    EXPECT_NEAR(EulerAngles(LookRotation(Vec3(1, 0, 0))).y, 90, 1e-3);
    // straight up, parallel to the up vector: no NaN, still faces up
    const Quat up = LookRotation(Up());
    ExpectNear(up * Forward(), Up());
    EXPECT_FALSE(std::isnan(up.w));
    // A zero vector has no direction to face, and the result must be exactly the identity.
    EXPECT_EQ(LookRotation(Vec3(0)), Identity());
}

TEST(TransformMath, SlerpIsClampedAndTakesTheShortArc) {
    const Quat a = Euler(0, 10, 0), b = Euler(0, 350, 0);
    // From 10 to 350 the short arc is 20 degrees and its middle is 0; the long way round would
    // give 180.
    EXPECT_NEAR(EulerAngles(Slerp(a, b, 0.5f)).y, 0, 1e-3);
    EXPECT_LT(Angle(Slerp(a, b, 2.0f), b), 1e-2f);
}

TEST(TransformMath, HelperAngles) {
    // The plain difference is -340, which wraps to the shorter turn of 20.
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    EXPECT_NEAR(SignedAngle(Forward(), Right(), Up()), 90, 1e-4);
    EXPECT_NEAR(SignedAngle(Forward(), -Right(), Up()), -90, 1e-4);
}

TEST(TransformHierarchy, WorldPoseFollowsTheParent) {
    World w;
    auto* p = w.CreateGameObject("P");
    auto* c = w.CreateGameObject("C");
    p->transform().SetPosition({1, 0, 0});
    p->transform().SetRotation(Euler(0, 90, 0));
    c->transform().SetParent(&p->transform(), false);
    c->transform().SetLocalPosition({0, 0, 2});
    // The parent's yaw of 90 turns the local (0, 0, 2) into (2, 0, 0), and adding its position (1,
    // 0, 0) gives 3.
    ExpectNear(c->transform().position(), {3, 0, 0});
    ExpectNear(c->transform().forward(), Right());
    p->transform().SetPosition({0, 5, 0});
    ExpectNear(c->transform().position(), {2, 5, 0});
}

TEST(TransformHierarchy, KeepWorldReparentingKeepsThePose) {
    World w;
    auto* p = w.CreateGameObject("P");
    auto* c = w.CreateGameObject("C");
    p->transform().SetPosition({4, 1, -2});
    p->transform().SetRotation(Euler(0, 45, 0));
    p->transform().SetLocalScale({2, 2, 2});
    c->transform().SetPosition({1, 2, 3});
    c->transform().SetRotation(Euler(10, 20, 0));
    const Quat r = c->transform().rotation();
    c->transform().SetParent(&p->transform(), true);
    ExpectNear(c->transform().position(), {1, 2, 3});
    EXPECT_LT(Angle(c->transform().rotation(), r), 1e-2f);
    // Under a parent scaled by 2, keeping a world scale of 1 means the local scale has become 0.5.
    ExpectNear(c->transform().lossyScale(), {1, 1, 1});
    // Without a parent, local and world values are the same, so the local position is (1, 2, 3)
    // again, which the next attach starts from.
    c->transform().SetParent(nullptr, true);
    ExpectNear(c->transform().position(), {1, 2, 3});
    // without keepWorld the local pose stays and the world pose moves
    c->transform().SetParent(&p->transform(), false);
    ExpectNear(c->transform().localPosition(), {1, 2, 3});
    // A yaw leaves y alone, so y by itself goes from 2 to 1 + 2 * 2 = 5, well over the limit.
    EXPECT_GT(glm::length(c->transform().position() - Vec3(1, 2, 3)), 1.0f);
}

TEST(TransformHierarchy, SiblingOrderAndCycles) {
    World w;
    auto* p = w.CreateGameObject("P");
    GameObject* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = w.CreateGameObject("K" + std::to_string(i));
        kids[i]->transform().SetParent(&p->transform());
    }
    kids[2]->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &kids[2]->transform());
    // The order is now K2, K0, K1.
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1u);
    // An index past the end is clamped to the last place, here 2.
    kids[2]->transform().SetSiblingIndex(5);
    EXPECT_EQ(p->transform().GetChild(2), &kids[2]->transform());
    // a parent cannot become its child's child
    p->transform().SetParent(&kids[0]->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_EQ(p->transform().Find("K1"), &kids[1]->transform());
}

TEST(TransformHierarchy, VersionMovesWithAnAncestor) {
    World w;
    auto* p = w.CreateGameObject("P");
    auto* c = w.CreateGameObject("C");
    c->transform().SetParent(&p->transform());
    // Reads the pose before taking the version, so that a later difference comes from the parent's
    // move and not from work left over from the setup.
    c->transform().position();
    const uint32_t v = c->transform().version();
    p->transform().SetPosition({0, 1, 0});
    EXPECT_NE(c->transform().version(), v);
}

TEST(Scenes, DontDestroyOnLoadMovesTheRootAndUnloadDestroysTheRest) {
    World w;
    Scene& s = w.CreateScene("Level");
    auto* keep = w.CreateGameObject("Music", &s);
    auto* child = w.CreateGameObject("Child", &s);
    child->transform().SetParent(&keep->transform());
    auto* gone = w.CreateGameObject("Gone", &s);
    Ref<GameObject> rg(gone);
    // Called on the child, but it is the root that moves, and the whole tree goes with it.
    w.DontDestroyOnLoad(*child);
    EXPECT_EQ(keep->scene(), &w.persistentScene());
    EXPECT_EQ(child->scene(), &w.persistentScene());
    w.UnloadScene(s);
    // No Step comes in between: unloading destroys its objects at once, unlike Destroy.
    EXPECT_FALSE(rg);
    EXPECT_TRUE(keep->IsAlive());
    EXPECT_EQ(w.FindScene("Level"), nullptr);
}

TEST(RandomSource, IsRepeatableAndInRange) {
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        // The integer range leaves out its upper bound, so this gives 3, 4 or 5; the float range
        // below may return its upper bound.
        const int x = a.Range(3, 6);
        EXPECT_EQ(x, b.Range(3, 6));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 6);
        const float f = a.Range(-1.0f, 1.0f);
        // The value is dropped, but b has to draw as often as a or the two sequences drift apart.
        b.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // An empty range returns its bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}
