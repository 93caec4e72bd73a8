/*
 * Runs the character controller's moving, jumping, landing and ground probing against the engine's
 * physics and animation. Locomotion lays a floor and a keeper and steps two frames before each
 * test, so the keeper starts out standing. Its tests call Move and read the controller's fields at
 * once, or step frames first where the effect shows only in the body or the animator. Probe starts
 * with an empty world and calls Grounder::Grounded by hand on a plain object, so heights and tilt
 * can be compared with boxes at known places.
 */
#include <cmath>

#include "engine/core/log.h"
#include "game/characters/character_controller.h"
#include "keeper_rig.h"

using engine::Vec3;
using game::CharacterController;
using keepertest::KeeperWorld;

namespace {

struct Locomotion : KeeperWorld {
    CharacterController* cc = nullptr;
    engine::Animator* anim = nullptr;
    engine::Rigidbody* rb = nullptr;
    void SetUp() override {
        Floor();
        cc = Keeper({0, 0, 0});
        anim = cc->gameObject().GetComponent<engine::Animator>();
        rb = cc->gameObject().GetComponent<engine::Rigidbody>();
        Frames(2);
    }
    // Calls Move ahead of each frame. The jump goes with the first call only, so one press is not
    // repeated n times.
    void MoveFrames(Vec3 move, int n, bool jump = false) {
        for (int i = 0; i < n; ++i) {
            cc->Move(move, jump && i == 0);
            Frames(1);
        }
    }
    // Leaves out y, so that falling or jumping doesn't count as movement.
    float HorizontalSpeed() const {
        const Vec3 v = rb->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
};

}  // namespace

TEST_F(Locomotion, AZeroMoveKeepsTheBodyForwardAsMoveDirection) {
    // Turned away from the world axes, so that a fallback to the world's forward instead of the
    // body's would be noticed.
    cc->transform().SetRotation(engine::Euler(0, 40, 0));
    cc->Move(Vec3(0), false);
    EXPECT_TRUE(cc->m_IsGrounded);
    EXPECT_NEAR(glm::length(cc->m_MoveDirection - cc->transform().forward()), 0, 1e-5);
    EXPECT_NEAR(cc->m_AngleDiff, 0, 1e-3);
    EXPECT_NEAR(anim->GetFloat("AngleDeltaRad"), 0, 1e-5);
    EXPECT_FLOAT_EQ(cc->m_ForwardAmount, 0);
    EXPECT_FLOAT_EQ(cc->m_TurnAmount, 0);
}

TEST_F(Locomotion, LongMovesAreNormalisedAndShortOnesKeepTheirLength) {
    cc->Move(Vec3(0, 0, 3), false);
    EXPECT_FLOAT_EQ(cc->m_ForwardAmount, 1);
    // The run amount is 100 times the forward amount: a length of 3 is cut to 1 and gives 100, and
    // 0.5 gives 50.
    EXPECT_FLOAT_EQ(cc->m_RunAmount, 100);
    cc->Move(Vec3(0, 0, 0.5f), false);
    EXPECT_FLOAT_EQ(cc->m_ForwardAmount, 0.5f);
    EXPECT_FLOAT_EQ(cc->m_RunAmount, 50);
}

TEST_F(Locomotion, AWallAheadStopsForwardMovementButNotTurning) {
    cc->ForwarCastHeight = 0.5f;
    cc->ForwarCastDistance = 1;
    // The near face is at z = 0.8 - 0.1 = 0.7, within the cast distance of 1 from the start, and
    // the wall spans y = 0 to 2, so a cast at height 0.5 meets it.
    Box("Wall", {0, 1, 0.8f}, {4, 2, 0.2f});
    MoveFrames(Vec3(0, 0, 1), 30);
    EXPECT_FALSE(cc->CanMoveForward);
    EXPECT_FALSE(anim->GetBool("CanMove"));
    EXPECT_FLOAT_EQ(cc->m_ForwardAmount, 0);
    EXPECT_NEAR(anim->GetFloat("Walk"), 0, 1e-3);
    EXPECT_LT(HorizontalSpeed(), 0.05f);

    const float yaw = cc->transform().eulerAngles().y;
    MoveFrames(Vec3(1, 0, 0), 5);
    // An angle difference rather than a subtraction, so that a yaw passing from 360 to 0 doesn't
    // spoil the result.
    EXPECT_GT(engine::DeltaAngle(yaw, cc->transform().eulerAngles().y), 5);
}

TEST_F(Locomotion, JumpOnTheGroundGivesJumpPowerAndTheJumpState) {
    cc->Move(Vec3(0), true);
    EXPECT_FALSE(cc->m_IsGrounded);
    EXPECT_FLOAT_EQ(rb->velocity().y, cc->m_JumpPower);
    // A probe of full length could find the floor again right after take-off, and with Y frozen
    // the body could not rise at all.
    EXPECT_FLOAT_EQ(cc->m_GroundCheckDistance, 0);
    EXPECT_FALSE(rb->constraints & engine::kFreezePositionY);
    Frames(1);
    // During a transition the new state is the next one, and afterwards the current one, so either
    // counts.
    EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("Jump") ||
                anim->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    Frames(4);
    EXPECT_GT(cc->transform().position().y, 0.2f);
}

TEST_F(Locomotion, JumpInTheAirIsIgnoredAndTheProbeComesBackWhenFalling) {
    cc->Move(Vec3(0), true);
    Frames(1);
    cc->Move(Vec3(0), false);  // rising: short probe
    EXPECT_FLOAT_EQ(cc->m_GroundCheckDistance, 0.01f);
    const float vy = rb->velocity().y;
    cc->Move(Vec3(0), true);
    // A jump that took effect would put the velocity back up to m_JumpPower.
    EXPECT_LE(rb->velocity().y, vy);
    EXPECT_FALSE(cc->m_IsGrounded);
    // fall back down: the authored probe returns and the keeper lands
    MoveFrames(Vec3(0), 150);
    EXPECT_TRUE(cc->m_IsGrounded);
    EXPECT_FLOAT_EQ(cc->m_GroundCheckDistance, 0.2f);
    EXPECT_FLOAT_EQ(cc->m_GroundCheckDistanceOffset, 0.1f);
    EXPECT_TRUE(rb->constraints & engine::kFreezePositionY);
}

TEST_F(Locomotion, LandingPicksLandUpToAForwardAmountOfPointOneAndRunLandAbove) {
    struct Case {
        float forward;
        const char* state;
    };
    for (Case c : {Case{0.1f, "Land"}, Case{0.11f, "RunLand"}, Case{0.0f, "Land"}, Case{0.9f, "RunLand"}}) {
        SCOPED_TRACE(c.forward);
        // Leaves the state of the previous case, so that an earlier landing can't satisfy the
        // check below.
        anim->Play("None");
        Frames(2);
        // The flag is set by hand while the keeper stands on the floor, so the next Move treats it
        // as a landing without a real jump.
        anim->SetBool("Jumping", true);
        cc->Move(Vec3(0, 0, c.forward), false);  // reads "Jumping" and lands
        Frames(1);
        EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName(c.state) ||
                    anim->GetCurrentAnimatorStateInfo(0).IsName(c.state));
    }
}

TEST_F(Locomotion, FixedSpeedModeRunsFromThreeQuartersWhileRunStaysThreeUntilAbove) {
    cc->UseRootMotion = false;
    // Without damping "Run" reaches its target in the single frame each case has.
    cc->m_RunDampThreshold = 0;
    struct Case {
        float forward, speed, run;
    };
    for (Case c : {Case{0.7f, 2 * 0.7f, 3}, Case{0.75f, 5 * 0.75f, 3}, Case{0.8f, 5 * 0.8f, 80}}) {
        SCOPED_TRACE(c.forward);
        cc->transform().SetPositionAndRotation(Vec3(0), engine::Identity());
        cc->Move(Vec3(0, 0, c.forward), false);
        Frames(1);
        EXPECT_NEAR(HorizontalSpeed(), c.speed, 1e-3);
        EXPECT_NEAR(anim->GetFloat("Run"), c.run, 1e-3);
    }
}

TEST_F(Locomotion, RootMotionModeTakesTheAnimationsDelta) {
    MoveFrames(Vec3(0, 0, 1), 60);
    // How far the keeper gets depends on the animation, so only a lower bound on z and little
    // drift in x are expected.
    EXPECT_GT(cc->transform().position().z, 1);
    EXPECT_NEAR(cc->transform().position().x, 0, 0.05f);
}

TEST_F(Locomotion, WithoutAGrounderMoveDoesNothingAndTheErrorIsLogged) {
    std::string logged;
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view t) { logged += std::string(t); });
    auto* other = Keeper({3, 0, 0});
    // Taken away before the keeper's first frame; the error must be logged by the end of that
    // frame.
    other->m_Grounder = nullptr;
    Frames(1);
    // The sink writes to a local string by reference, so it must be gone before the string is.
    engine::Log::RemoveSink(sink);
    EXPECT_NE(logged.find("There is No Grounder Assign To this Object"), std::string::npos);
    const Vec3 before = other->transform().position();
    other->Move(Vec3(1, 0, 1), true);
    Frames(3);
    EXPECT_FALSE(other->m_IsGrounded);
    EXPECT_FLOAT_EQ(other->m_TurnAmount, 0);
    EXPECT_NEAR(glm::length(other->transform().position() - before), 0, 0.01f);
}

// The probe alone, against ground of two heights and a gap.
struct Probe : KeeperWorld {};

TEST_F(Probe, OneMissOfThreeAveragesFourSamples) {
    // A box is placed by its centre, so half its height is taken off the wanted top.
    Box("Low", {0, 0.1f - 0.5f, 1}, {1, 1, 1});    // top at 0.1 under the first ray
    Box("High", {1, 0.3f - 0.5f, 0}, {1, 1, 1});   // top at 0.3 under the second
    auto* body = world.CreateGameObject("Body");
    Frames(1);
    game::Grounder g;
    g.PositionSpeed = 1e6f;  // no smoothing: land on the target at once
    // The third offset, at x = -5, lies outside both boxes and is the miss.
    g.GroundCheckOffset = {{0, 0, 1}, {1, 0, 0}, {-5, 0, 0}};
    EXPECT_TRUE(g.Grounded(body->transform(), 0.5f, 0.5f, ~0, nullptr));
    // The two hits are averaged with two zeros: 0.4 / 4 = 0.1. Over the hits alone it would be
    // 0.2.
    EXPECT_NEAR(body->transform().position().y, (0 + 0.1f + 0.3f + 0) / 4, 1e-4);
}

TEST_F(Probe, NoHitOrNoOffsetsLeavesTheBodyAlone) {
    auto* body = world.CreateGameObject("Body");
    body->transform().SetPosition({0, 5, 0});
    Frames(1);
    game::Grounder g;
    // Without offsets there is nothing to cast. The second call has one, but the world holds no
    // collider, so it fails for a different reason and must leave the body alone too.
    EXPECT_FALSE(g.Grounded(body->transform(), 0.2f, 0.1f, ~0, nullptr));
    g.GroundCheckOffset = {{0, 0, 0}};
    EXPECT_FALSE(g.Grounded(body->transform(), 0.2f, 0.1f, ~0, nullptr));
    EXPECT_FLOAT_EQ(body->transform().position().y, 5);
}

TEST_F(Probe, HandleRotationTiltsTowardsASlope) {
    auto* ramp = Box("Ramp", {0, -0.5f, 0}, {10, 1, 10});
    ramp->transform().SetRotation(engine::Euler(0, 0, 20));
    auto* body = world.CreateGameObject("Body");
    Frames(1);
    game::Grounder g;
    g.HandleRotation = true;
    g.RotationSpeed = 50;  // one step covers the whole turn
    g.GroundCheckOffset = {{0, 0, 0.2f}, {0.2f, 0, 0}};
    ASSERT_TRUE(g.Grounded(body->transform(), 1, 1, ~0, nullptr));
    // The ramp's up is the normal of its top face, so matching it means the body has tilted by the
    // ramp's 20 degrees.
    EXPECT_NEAR(engine::AngleBetween(body->transform().up(), ramp->transform().up()), 0, 0.5f);
}
