/*
 * Tests two components that change values over frames: one fades IK weights and the other pins an
 * object to a character's bone. The fade tests start a fade and step the world at 60 frames a
 * second, checking the weight on the solver. The pin tests move the character, step once and
 * compare the pinned object with the hand. Starting and stopping also changes the object's parent,
 * so the parent is checked as well as the position.
 */
#include "engine/anim/ik.h"
#include "game/presentation/lerp_value.h"
#include "game/presentation/transform_position_lerp.h"
#include "../characters/keeper_rig.h"

using engine::Vec3;
using keepertest::KeeperWorld;

namespace {

struct Fade : KeeperWorld {
    engine::LookAtIK* ik = nullptr;
    game::LerpValue* lerp = nullptr;
    void SetUp() override {
        auto* go = world.CreateGameObject("Head");
        ik = go->AddComponent<engine::LookAtIK>();
        lerp = go->AddComponent<game::LerpValue>();
        lerp->IK = ik;
        // One frame passes first, so the components have started before a test begins a fade.
        world.Step(1.0 / 60);
    }
};

}  // namespace

TEST_F(Fade, ReachesTheEndInThirtyOrThirtyOneFramesAndNeverOvershoots) {
    lerp->Lerp(0, 1);
    EXPECT_GT(ik->weight, 0);  // the first step runs in the frame of the call
    // Starts at 1 because the call to Lerp has already made the first step.
    int frames = 1;
    // The limit of 100 frames ends the loop if the weight never reaches 1, so the test fails on
    // the counts below and doesn't hang.
    while (ik->weight < 1 && frames < 100) {
        world.Step(1.0 / 60);
        EXPECT_LE(ik->weight, 1);
        ++frames;
    }
    // Thirty frames at 1/60 second make half a second, the duration the component has when none is
    // set. One more frame is allowed, because a sum of thirty rounded steps can fall just short of
    // the end.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    EXPECT_FLOAT_EQ(ik->weight, 1);
    world.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(ik->weight, 1);
}

TEST_F(Fade, UnlerpFadesTheGivenSolversOut) {
    auto* body = world.CreateGameObject("Body")->AddComponent<engine::FullBodyBipedIK>();
    ik->weight = 1;
    // Both fades run on the same component at once, so starting the second must not stop the
    // first. The 40 frames below are about 0.67 seconds, enough for either to finish.
    lerp->Unlerp(ik);
    lerp->Lerp(body);
    for (int i = 0; i < 40; ++i) world.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(ik->weight, 0);
    EXPECT_FLOAT_EQ(body->leftHandEffector.positionWeight, 1);
    EXPECT_FLOAT_EQ(body->rightHandEffector.positionWeight, 1);
}

TEST_F(Fade, ANonPositiveDurationChangesNothing) {
    lerp->Duration = 0;
    // 0.3 is neither end of the fade, so a jump to the start or to the end would be noticed.
    ik->weight = 0.3f;
    lerp->Lerp(0, 1);
    world.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(ik->weight, 0.3f);
}

namespace {

// The hand hangs from the character, while the cup that carries the component starts under the
// shelf. That gives the tests two separate parents to tell apart.
struct Pin : KeeperWorld {
    engine::Animator* character = nullptr;
    engine::GameObject* hand = nullptr;
    engine::GameObject* shelf = nullptr;
    game::TransformPositionLerp* pin = nullptr;
    void SetUp() override {
        auto* body = world.CreateGameObject("Keeper");
        body->transform().SetPositionAndRotation({1, 0, 0}, engine::Euler(0, 90, 0));
        character = body->AddComponent<engine::Animator>();
        hand = world.CreateGameObject("RightHand");
        hand->transform().SetParent(&body->transform(), false);
        hand->transform().SetLocalPosition({0.3f, 1, 0});
        shelf = world.CreateGameObject("Shelf");
        auto* cup = world.CreateGameObject("Cup");
        cup->transform().SetParent(&shelf->transform(), false);
        pin = cup->AddComponent<game::TransformPositionLerp>();
        pin->m_Animator = character;
        pin->BoneToFollow = engine::HumanBone::RightHand;
        pin->PositionOffset = {0, 0.1f, 0};
        world.Step(0.02);
    }
};

}  // namespace

TEST_F(Pin, FollowsTheBoneEveryStepAndStaysWhereItWasWhenStopped) {
    pin->MakeChild = true;
    pin->StartLerp(true);
    EXPECT_EQ(pin->transform().parent(), &character->transform());
    character->transform().SetPosition({5, 0, 0});
    world.Step(0.02);
    // Worked out after the step, from where the hand is now. The keeper stands at height 0 and the
    // hand is 1 above it, so the cup belongs at 1 + 0.1 = 1.1.
    const Vec3 want = hand->transform().position() + Vec3(0, 0.1f, 0);
    EXPECT_NEAR(glm::length(pin->transform().position() - want), 0, 1e-4);
    EXPECT_NEAR(engine::Angle(pin->transform().rotation(), character->transform().rotation()), 0, 1e-2);

    pin->StartLerp(false);
    // Stopping gives the cup back to the parent it had before StartLerp(true).
    EXPECT_EQ(pin->transform().parent(), &shelf->transform());
    const Vec3 left = pin->transform().position();
    // The character moves on after the stop. The cup staying put shows that neither the parent
    // link nor the following is still active.
    character->transform().SetPosition({9, 0, 0});
    world.Step(0.02);
    EXPECT_NEAR(glm::length(pin->transform().position() - left), 0, 1e-4);
}

TEST_F(Pin, MakeChildOfBoneReparentsEvenWhenStopping) {
    pin->MakeChildOfBone = true;
    pin->StartLerp(false);
    // The bone becomes the parent although the call asks to stop, so this flag takes effect
    // whichever way StartLerp is called. Only the following is switched off.
    EXPECT_EQ(pin->transform().parent(), &hand->transform());
    EXPECT_FALSE(pin->LerpPosition);
}
