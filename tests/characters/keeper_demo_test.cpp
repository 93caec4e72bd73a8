// The demo scene headless: walk forward 2 s, toggle run, turn, jump; the keeper moves the expected way
// and the camera pivot stays on the keeper.
#include "game/characters/controller_input_manager.h"
#include "game/presentation/camera_manager.h"
#include "keeper_rig.h"

using engine::Vec3;
using keepertest::KeeperWorld;

namespace {

// Uses the scene from the content folder instead of the keeper built in code, so mistakes in the
// scene data show up here as well.
struct Demo : KeeperWorld {
    engine::GameObject* player = nullptr;
    game::CharacterController* cc = nullptr;
    // A fatal failure in SetUp makes gtest skip the test body, which therefore never sees null
    // pointers.
    void SetUp() override {
        ASSERT_NE(scenes->Load("KeeperDemo"), nullptr);
        for (auto& e : scenes->lastErrors()) ADD_FAILURE() << e.ToString();
        player = world.Find("Player");
        ASSERT_NE(player, nullptr);
        cc = player->GetComponent<game::CharacterController>();
        ASSERT_NE(cc, nullptr);
    }
    // Frames are 0.02 s long, so 50 make a second; adding 0.5 rounds to the nearest frame, and 0.1
    // s gives 5.
    void Seconds(float s) { Frames(int(s * 50 + 0.5f)); }
};

}  // namespace

TEST_F(Demo, TheKeeperWalksRunsTurnsAndJumpsWithTheCameraFollowing) {
    Seconds(0.5f);
    EXPECT_TRUE(cc->m_IsGrounded);

    input->ScriptAxis("Vertical", 1);
    Seconds(2);
    const Vec3 walked = player->transform().position();
    EXPECT_GT(walked.z, 0.5f);  // walking at half input
    EXPECT_NEAR(walked.x, 0, 0.2f);
    EXPECT_NEAR(cc->m_ForwardAmount, 0.5f, 0.05f);

    input->ScriptButton("Run", true);
    Seconds(0.1f);
    // Running has to go on after the release, because the button is a toggle.
    input->ScriptButton("Run", false);
    Seconds(1.5f);
    EXPECT_NEAR(cc->m_ForwardAmount, 1, 0.05f);
    // 1.6 s is the 0.1 s press plus the 1.5 s after it.
    const float runSpeed = (player->transform().position().z - walked.z) / 1.6f;
    EXPECT_GT(runSpeed, (walked.z / 2) * 1.5f);  // running is clearly faster than walking

    const float yaw = player->transform().eulerAngles().y;
    input->ScriptAxis("Vertical", 0);
    input->ScriptAxis("Horizontal", 1);
    Seconds(1);
    EXPECT_GT(engine::DeltaAngle(yaw, player->transform().eulerAngles().y), 45);  // turned right

    input->ScriptAxis("Horizontal", 0);
    Seconds(0.5f);
    input->ScriptButton("Jump", true);
    float peak = 0;
    for (int i = 0; i < 25; ++i) {
        Frames(1);
        // Released after the first frame, so the half second of samples holds the rise of a single
        // jump.
        input->ScriptButton("Jump", false);
        peak = std::max(peak, player->transform().position().y);
    }
    EXPECT_GT(peak, 0.5f);
    Seconds(3);
    EXPECT_TRUE(cc->m_IsGrounded);
    EXPECT_NEAR(player->transform().position().y, 0, 0.05f);

    auto* pivot = world.Find("CameraRig/FollowTarget");
    // The pivot may stand under CameraRig or at the root of the scene.
    if (!pivot) pivot = world.Find("FollowTarget");
    ASSERT_NE(pivot, nullptr);
    EXPECT_NEAR(glm::length(pivot->transform().position() - (player->transform().position() + Vec3(0, 1.4f, 0))), 0,
                0.05f);
}
