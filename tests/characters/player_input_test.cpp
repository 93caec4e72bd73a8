/*
 * Follows player input into the locomotion, places actors through action triggers, and checks the
 * weight of the look-at IK. PlayerInput scripts axes and buttons, steps a frame and calls
 * InputHandler itself, so the outcome can be read as soon as Frame returns. Actions adds a
 * GameManager that dispatches the trigger's ticks, starts an action and counts frames until
 * PositionSet is true. LookWeight calls Handler after each frame and compares the weight with the
 * time that has passed.
 */
#include "engine/anim/ik.h"
#include "game/characters/action_trigger.h"
#include "game/characters/controller_input_manager.h"
#include "game/characters/humanoid_behavior.h"
#include "game/characters/look_at_ik_handler.h"
#include "game/core/game_manager.h"
#include "keeper_rig.h"

using engine::Vec3;
using keepertest::KeeperWorld;

namespace {

struct PlayerInput : KeeperWorld {
    game::CharacterController* cc = nullptr;
    game::ControllerInputManager* in = nullptr;
    engine::GameObject* cam = nullptr;
    void SetUp() override {
        Floor();
        cam = world.CreateGameObject("Cam");
        // Tagged before the input manager is added, so the manager can find it; the first test
        // asserts that it did.
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 2, -4});
        cc = Keeper({0, 0, 0});
        in = cc->gameObject().AddComponent<game::ControllerInputManager>();
        Frames(1);
    }
    // One frame with the stick at (h, v) and the given buttons pressed in it.
    void Frame(float h, float v, bool run = false, bool jump = false) {
        input->ScriptAxis("Horizontal", h);
        input->ScriptAxis("Vertical", v);
        if (run) input->ScriptButton("Run", true);
        if (jump) input->ScriptButton("Jump", true);
        Frames(1);
        // No GameManager exists in this fixture, so the handler is called by hand. It has to come
        // after the step that takes in the press and before the buttons are released.
        in->InputHandler();
        input->ScriptButton("Run", false);
        input->ScriptButton("Jump", false);
    }
};

}  // namespace

TEST_F(PlayerInput, FullStickWalksAtHalfAndTheRunToggleDoublesIt) {
    ASSERT_EQ(in->m_Cam.get(), &cam->transform());
    Frame(0, 1);
    EXPECT_NEAR(glm::length(in->m_Move), 0.5f, 1e-5);
    Frame(0, 1, /*run=*/true);
    EXPECT_TRUE(in->m_Run);
    EXPECT_NEAR(glm::length(in->m_Move), 1, 1e-5);
    Frame(0, 1);
    EXPECT_NEAR(glm::length(in->m_Move), 1, 1e-5);  // a toggle, not a hold
    // Frame released the button earlier, so this counts as a new press and switches running off
    // again.
    Frame(0, 1, /*run=*/true);
    EXPECT_NEAR(glm::length(in->m_Move), 0.5f, 1e-5);
}

TEST_F(PlayerInput, LockedControlStandsStillAndLosesRunAndJumpPresses) {
    in->CanControl = false;
    // Presses made while control is locked must be dropped, not kept: the frame after unlocking
    // shows neither a run toggle nor a jump.
    Frame(0, 1, /*run=*/true, /*jump=*/true);
    EXPECT_FALSE(in->m_Run);
    EXPECT_FALSE(in->m_Jump);
    EXPECT_FLOAT_EQ(cc->m_ForwardAmount, 0);
    EXPECT_TRUE(cc->m_IsGrounded);
    in->CanControl = true;
    Frame(0, 1);
    EXPECT_FALSE(in->m_Run);
    EXPECT_NEAR(cc->gameObject().GetComponent<engine::Rigidbody>()->velocity().y, 0, 1e-3);  // no late jump
}

TEST_F(PlayerInput, ASteepCameraStillGivesFullLengthForwardMovement) {
    // Pitched by 85 degrees, the camera's forward has a horizontal part of only cos 85 = 0.09. It
    // must be flattened and normalised again, or the keeper would hardly move.
    cam->transform().SetRotation(engine::Euler(85, 30, 0));
    in->m_Run = true;
    Frame(0, 1);
    EXPECT_NEAR(glm::length(in->m_Move), 1, 1e-4);
    EXPECT_NEAR(in->m_Move.y, 0, 1e-5);
    // With x first, atan2 measures the yaw from +z, which must equal the camera's 30 degrees.
    EXPECT_NEAR(std::atan2(in->m_Move.x, in->m_Move.z) * engine::kRad2Deg, 30, 1e-2);
}

TEST_F(PlayerInput, AJumpPressReachesTheLocomotionOnce) {
    in->m_Run = true;
    Frame(0, 0, false, /*jump=*/true);
    EXPECT_FALSE(in->m_Jump);  // cleared after Move
    // No frame runs between Move and this check, so gravity has not yet changed the jump velocity.
    EXPECT_FLOAT_EQ(cc->gameObject().GetComponent<engine::Rigidbody>()->velocity().y, cc->m_JumpPower);
}

TEST_F(PlayerInput, WithoutACameraMovementFollowsTheWorldAxes) {
    in->m_Cam = nullptr;
    // Both the stored camera and the tag are removed, so it can't be found again through the tag.
    cam->SetTag("Untagged");
    Frame(1, 0);
    EXPECT_NEAR(in->m_Move.x, 0.5f, 1e-5);
    EXPECT_NEAR(in->m_Move.z, 0, 1e-5);
}

namespace {

// An actor, a pose to reach, and a game manager for the per-frame dispatch.
struct Actions : KeeperWorld {
    game::GameManager* gm = nullptr;
    game::HumanoidBehavior* actor = nullptr;
    game::ActionTrigger* trigger = nullptr;
    engine::GameObject* pose = nullptr;
    void SetUp() override {
        gm = world.CreateGameObject("GM")->AddComponent<game::GameManager>();
        auto* cc = Keeper({0, 0, 0});
        actor = cc->gameObject().AddComponent<game::HumanoidBehavior>();
        pose = world.CreateGameObject("Pose");
        pose->transform().SetPositionAndRotation({4, 0, 0}, engine::Euler(0, 90, 0));
        trigger = world.CreateGameObject("Cue")->AddComponent<game::ActionTrigger>();
        trigger->Behavior = actor;
        trigger->ActionToPerform = "Interact";
        trigger->TeleportPosition = &pose->transform();
        Frames(1);
    }
    // Returns the number of frames stepped, or -1 after 400 (8 s), a value that fails the callers'
    // checks instead of looping forever.
    int FramesUntilPlaced() {
        for (int i = 1; i <= 400; ++i) {
            Frames(1);
            if (trigger->PositionSet) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(Actions, SnapRePlacesTheActorEveryFrameForHalfASecond) {
    trigger->SetAction();
    EXPECT_EQ(actor->ActionPerforming, "Interact");
    EXPECT_EQ(actor->CurrentTrigger.get(), trigger);
    Frames(3);
    EXPECT_NEAR(glm::length(actor->transform().position() - Vec3(4, 0, 0)), 0, 1e-4);
    // Moves the actor away by hand; the next frame must bring it back while the half second is
    // still running.
    actor->transform().SetPosition({9, 0, 9});
    Frames(1);
    EXPECT_NEAR(glm::length(actor->transform().position() - Vec3(4, 0, 0)), 0, 1e-4);
    const int more = FramesUntilPlaced();
    // Three frames and one frame have passed before the count starts, which leaves 21 of the 25.
    EXPECT_EQ(4 + more, 25);  // 0.5 s of 0.02 s frames
    // Once the pose is set the trigger must have left the tick list, or it would go on being
    // called every frame.
    EXPECT_EQ(gm->m_TickUpdate.Count(game::BoundCallback::Bind<&game::ActionTrigger::TickUpdate>(trigger)), 0u);
}

TEST_F(Actions, GlideRunsForTwoSecondsWhateverTheSpeed) {
    for (float speed : {0.5f, 2.0f, 50.0f}) {
        SCOPED_TRACE(speed);
        actor->transform().SetPositionAndRotation(Vec3(0), engine::Identity());
        trigger->Lerp = true;
        trigger->LerpSpeed = speed;
        // The same trigger is started again for each speed, so SetAction has to clear PositionSet
        // and the timer; otherwise later cases would end after one frame.
        trigger->SetAction();
        // 2 s of 0.02 s frames; the float timer may need one more frame to reach 2
        const int frames = FramesUntilPlaced();
        EXPECT_GE(frames, 100);
        EXPECT_LE(frames, 101);
        // A slow glide need not arrive within its two seconds, so only movement towards the pose
        // is required.
        EXPECT_GT(actor->transform().position().x, 0);
    }
}

TEST_F(Actions, StopActionLeavesThePosePhaseRunningAndGoesBackToNone) {
    int started = 0, stopped = 0;
    trigger->OnActionStart.AddListener(static_cast<const void*>(this), "start", [&] { ++started; });
    trigger->OnActionStop.AddListener(static_cast<const void*>(this), "stop", [&] { ++stopped; });
    trigger->SetAction();
    Frames(2);
    trigger->StopAction();
    auto* anim = actor->gameObject().GetComponent<engine::Animator>();
    EXPECT_FALSE(anim->GetBool("Action"));
    // Stopping ends the animation, not the placing of the actor.
    EXPECT_FALSE(trigger->PositionSet);
    Frames(1);
    EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("None") ||
                anim->GetCurrentAnimatorStateInfo(0).IsName("None"));
    // Two frames before StopAction and one after it make the 3 that are added: the half second was
    // neither cut short nor restarted.
    EXPECT_EQ(FramesUntilPlaced() + 3, 25);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stopped, 1);
}

TEST_F(Actions, ActorLooksAtATargetByYawOnly) {
    auto* target = world.CreateGameObject("Target");
    // Along +x and 3 units up: the yaw must reach 90, while the height must not tilt the actor.
    target->transform().SetPosition({5, 3, 0});
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        actor->LookAt(&target->transform(), 10);
    }
    EXPECT_NEAR(actor->transform().eulerAngles().y, 90, 0.5f);
    EXPECT_NEAR(actor->transform().eulerAngles().x, 0, 1e-3);
}

namespace {

struct LookWeight : KeeperWorld {
    game::LookAtIKHandler* h = nullptr;
    engine::LookAtIK* ik = nullptr;
    engine::GameObject* cam = nullptr;
    engine::Rigidbody* rb = nullptr;
    void SetUp() override {
        auto* player = world.CreateGameObject("Player");
        rb = player->AddComponent<engine::Rigidbody>();
        // There is no floor, so a falling body would gain speed, which could be mistaken for
        // running.
        rb->useGravity = false;
        ik = player->AddComponent<engine::LookAtIK>();
        h = player->AddComponent<game::LookAtIKHandler>();
        cam = world.CreateGameObject("Cam");
        cam->transform().SetPosition({0, 1, -3});  // behind: 180 degrees off forward
        h->camera = &cam->transform();
        Frames(1);
    }
    void Handle(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            h->Handler();
        }
    }
};

}  // namespace

// The weight changes by 2 per second, which is 0.04 a frame: 12 frames give 0.48, 25 give 1, and
// one frame of running takes it down to 0.96.
TEST_F(LookWeight, RisesToOneInHalfASecondAndFallsAtTheSameRateWhenRunning) {
    Handle(12);
    EXPECT_NEAR(ik->weight, 0.48f, 1e-4);
    Handle(13);
    EXPECT_FLOAT_EQ(ik->weight, 1);
    rb->SetVelocity({0, 0, 2});
    Handle(1);
    EXPECT_FALSE(h->look);
    EXPECT_NEAR(ik->weight, 0.96f, 1e-4);
}

TEST_F(LookWeight, ACameraInFrontOfThePlayerTurnsTheLookOff) {
    cam->transform().SetPosition({0, 1, 3});
    Handle(5);
    // The weight starts at 0 and must stay there, since the look is off from the first handled
    // frame.
    EXPECT_FALSE(h->look);
    EXPECT_FLOAT_EQ(ik->weight, 0);
    // True picks the second argument.
    EXPECT_FLOAT_EQ(game::LookAtIKHandler::BoolToFloat(true, 2, 3), 2);
}
