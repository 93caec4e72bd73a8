/*
 * Plays the keeper's model and animator files in a world and measures the resulting pose. Each
 * test builds its own Keeper, changes animator parameters or IK weights, steps the world, and then
 * reads part rotations or positions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/anim/ik.h"
#include "fixture.h"

using namespace animtest;

namespace {

// WK_CONTENT overrides the built-in content directory. A file that cannot be opened fails the
// expectation but still yields an empty object, so the caller carries on.
Json ReadContent(const std::string& rel) {
    const char* root = std::getenv("WK_CONTENT");
    std::ifstream f(std::string(root ? root : WK_TEST_DIR "/../content") + "/" + rel);
    EXPECT_TRUE(f.good()) << rel;
    return f.good() ? Json::parse(f) : Json::object();
}

struct Keeper {
    World w;
    Animator* anim;
    GameObject* root;
    Keeper() {
        // The default registry is shared by the whole process, so the lookup keeps a second Keeper
        // from registering the types again.
        if (!Registry::Default().Find("Animator")) RegisterEngineTypes(Registry::Default());
        Ctx ctx;
        auto model = LoadModel(ReadContent("models/keeper_female.json"), ctx);
        auto ctrl = LoadAnimatorController(ReadContent("animators/keeper.json"), ctx);
        EXPECT_TRUE(ctx.errors.empty()) << ctx.errors[0];
        root = model->Instantiate(w);
        anim = root->AddComponent<Animator>();
        anim->controller = ctrl;
    }
    // The part must exist, since the lookup gives null for an unknown name and the result is
    // dereferenced.
    Quat Rot(const char* part) { return FindPartByName(root->transform(), part)->localRotation(); }
};

}  // namespace

TEST(KeeperContent, WalksRunsJumpsAndWavesVisibly) {
    Keeper k;
    ASSERT_NE(FindPartByName(k.root->transform(), "Hips"), nullptr);
    k.w.Step(0.1);
    const Quat idleLeg = k.Rot("LeftUpperLeg");
    k.anim->SetFloat("Walk", 1);
    k.anim->SetFloat("Run", 3);
    float walkAngle = 0;
    for (int i = 0; i < 20; ++i) {  // one stride
        k.w.Step(0.05);
        // The leg swings back and forth, so the largest angle is kept; the last frame alone could
        // be close to the idle pose.
        walkAngle = std::max(walkAngle, Angle(idleLeg, k.Rot("LeftUpperLeg")));
    }
    EXPECT_GT(walkAngle, 20);
    EXPECT_GT(glm::length(k.anim->deltaPosition()), 0);
    k.anim->SetFloat("Run", 100);
    for (int i = 0; i < 3; ++i) k.w.Step(0.05);
    EXPECT_TRUE(k.anim->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
    k.anim->SetTrigger("Jump");
    for (int i = 0; i < 5; ++i) k.w.Step(0.05);
    EXPECT_TRUE(k.anim->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_TRUE(k.anim->GetBool("Jumping"));
    k.anim->CrossFadeInFixedTime("Wave", 0.1f);
    // Six steps of 0.05 s make 0.3 s, which outlasts the 0.1 s fade, so Wave is the current state
    // by then.
    for (int i = 0; i < 6; ++i) k.w.Step(0.05);
    EXPECT_TRUE(k.anim->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
    EXPECT_FALSE(k.anim->GetBool("Jumping")) << "leaving the jump clears it";
    EXPECT_GT(Angle(Identity(), k.Rot("RightUpperArm")), 120);
}

TEST(KeeperContent, HandIKReachesItsTargetAndLetsGoAtWeightZero) {
    Keeper k;
    auto* ik = k.root->AddComponent<FullBodyBipedIK>();
    auto* target = k.w.CreateGameObject("Cup");
    target->transform().SetPosition(Vec3(0.35f, 1.2f, 0.35f));
    ik->rightHandEffector.target = &target->transform();
    ik->rightHandEffector.positionWeight = 1;
    k.w.Step(0.05);
    k.w.Step(0.05);
    Transform* hand = FindPartByName(k.root->transform(), "RightHand");
    EXPECT_LT(glm::length(hand->position() - target->transform().position()), 0.02f);
    ik->rightHandEffector.positionWeight = 0;
    k.w.Step(0.05);
    // One step at weight 0 has to give the arm back, leaving the hand well away from the cup.
    EXPECT_GT(glm::length(hand->position() - target->transform().position()), 0.2f);
}
