/*
 * Tests how the camera manager turns mouse movement into a pivot rotation and orbit camera input,
 * and how it follows the player, locks, resets and switches to the vehicle camera. The fixture
 * builds a player, a game manager, a brain, an orbit camera and a pivot by hand, then steps the
 * world once so that the manager is initialised before a test begins. From there each step sets
 * the mouse axes, runs a frame and leaves its result in the manager's x and y, the pivot's
 * transform and the orbit axes.
 */
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/orbit_camera.h"
#include "engine/physics/vehicle.h"
#include "game/characters/controller_input_manager.h"
#include "game/core/game_manager.h"
#include "game/presentation/camera_manager.h"
#include "game/presentation/camera_update_changer.h"
#include "game/presentation/main_camera_blend_controller.h"
#include "../characters/keeper_rig.h"

using engine::Vec3;
using game::CameraManager;
using keepertest::KeeperWorld;

// Angles run from 0 to 360, so the allowed range is two pieces: 340 to 360 above the horizon and 0
// to 40 below it. A value outside goes to the limit on its own side of 180: 200 becomes 340 and
// 100 becomes 40. Exactly 180 belongs to neither side and comes back unchanged.
TEST(CameraPitch, LimitsKeepTheRangeFromTwentyUpToFortyDown) {
    struct Case {
        float in, out;
    };
    for (Case c : {Case{200, 340}, Case{100, 40}, Case{340, 340}, Case{10, 10}, Case{40, 40}, Case{339, 340},
                   Case{41, 40}, Case{0, 0}, Case{180, 180}}) {
        EXPECT_FLOAT_EQ(CameraManager::LimitPitch(c.in), c.out) << c.in;
    }
}

// Angles above 180 have a full turn taken off: 270 - 360 = -90 and 359 - 360 = -1. 180 itself
// stays positive.
TEST(CameraYaw, SignedAngleFoldsIntoMinus180To180) {
    EXPECT_FLOAT_EQ(CameraManager::SignedAngle(270), -90);
    EXPECT_FLOAT_EQ(CameraManager::SignedAngle(180), 180);
    EXPECT_FLOAT_EQ(CameraManager::SignedAngle(90), 90);
    EXPECT_FLOAT_EQ(CameraManager::SignedAngle(359), -1);
}

namespace {

// Builds the scene without running a frame. The pointers are borrowed from the world, which owns
// the objects.
struct RigBuild : KeeperWorld {
    game::GameManager* gm = nullptr;
    CameraManager* cm = nullptr;
    engine::OrbitCamera* orbit = nullptr;
    engine::CameraBrain* brain = nullptr;
    engine::GameObject* pivot = nullptr;
    engine::GameObject* player = nullptr;
    game::ControllerInputManager* controller = nullptr;
    engine::GameObject* car = nullptr;

    void SetUp() override {
        // Lives until the end of SetUp, so components become active only after the references
        // below are filled in. Without it they could wake with null fields.
        auto defer = world.DeferActivation();
        player = world.CreateGameObject("Player");
        auto* anim = player->AddComponent<engine::Animator>();
        controller = player->AddComponent<game::ControllerInputManager>();
        gm = world.CreateGameObject("GM")->AddComponent<game::GameManager>();
        gm->Player = anim;
        auto* cam = world.CreateGameObject("Main Camera");
        cam->AddComponent<engine::Camera>();
        brain = cam->AddComponent<engine::CameraBrain>();
        auto* rig = world.CreateGameObject("Rig");
        pivot = world.CreateGameObject("FollowTarget");
        pivot->transform().SetParent(&rig->transform(), false);
        // This height is what the manager later stores as FollowTargetOffset.
        pivot->transform().SetLocalPosition({0, 1.5f, 0});
        auto* vc = world.CreateGameObject("Orbit");
        orbit = vc->AddComponent<engine::OrbitCamera>();
        // Given a name on purpose, so that the init test can see the manager clear it.
        orbit->headingAxis.inputAxisName = "Mouse X";
        orbit->follow = &pivot->transform();
        car = world.CreateGameObject("CarCam");
        auto* carCam = car->AddComponent<engine::VehicleCamera>();
        cm = rig->AddComponent<CameraManager>();
        cm->CameraBrain = brain;
        cm->FollowTarget = &pivot->transform();
        cm->MainCamera = {orbit};
        cm->CarCamera = carCam;
    }

    // Sets both axes on each call, so a drag from an earlier step doesn't carry on into the next
    // one.
    void Step(float mx, float my) {
        input->ScriptAxis("Mouse X", mx);
        input->ScriptAxis("Mouse Y", my);
        world.Step(0.02);
    }
};

struct Rig : RigBuild {
    // The base SetUp comes first, as the step needs the finished scene.
    void SetUp() override {
        RigBuild::SetUp();
        world.Step(0.02);  // the game manager runs the init list on its first frame
    }
};

}  // namespace

TEST_F(Rig, InitCapturesTheRigAndDetachesThePivot) {
    EXPECT_EQ(cm->Controller.get(), controller);
    EXPECT_EQ(cm->camera.get(), brain->GetComponent<engine::Camera>());
    // Once detached, the pivot no longer moves with the rig, and the manager places it itself.
    EXPECT_EQ(pivot->transform().parent(), nullptr);
    EXPECT_NEAR(cm->FollowTargetOffset.y, 1.5f, 1e-6);
    // With no axis name the orbit camera has no input of its own to read, so the values the
    // manager feeds it are not overwritten.
    EXPECT_TRUE(orbit->headingAxis.inputAxisName.empty());
    EXPECT_TRUE(orbit->verticalAxis.inputAxisName.empty());
}

TEST_F(Rig, DragTurnsThePivotInFullAndFeedsTheOrbitCameras) {
    Step(10, 0);
    EXPECT_FLOAT_EQ(cm->x, 10);
    EXPECT_FLOAT_EQ(orbit->headingAxis.inputAxisValue, 10);
    EXPECT_NEAR(pivot->transform().eulerAngles().y, 15, 1e-3);  // 10 x 1.5 at once
    EXPECT_NEAR(pivot->transform().eulerAngles().z, 0, 1e-4);
    // a long upward drag stops at 20 degrees above the horizon
    for (int i = 0; i < 20; ++i) Step(0, 5);
    // 340 is 20 degrees up, written as 360 - 20.
    EXPECT_NEAR(pivot->transform().localEulerAngles().x, 340, 1e-2);
    // Turns and tilts together, since roll would creep in if the two rotations were combined in
    // the wrong way. The z check below would show it.
    for (int i = 0; i < 40; ++i) Step(3, -5);
    EXPECT_NEAR(pivot->transform().localEulerAngles().x, 40, 1e-2);
    EXPECT_NEAR(pivot->transform().localEulerAngles().z, 0, 1e-3);
}

TEST_F(Rig, ThePivotFollowsThePlayerWithAWorldOffset) {
    player->transform().SetPositionAndRotation({3, 0, 2}, engine::Euler(0, 90, 0));
    Step(0, 0);
    // The expected place is the player's position plus the stored offset: (3, 0, 2) + (0, 1.5, 0)
    // = (3, 1.5, 2).
    EXPECT_NEAR(glm::length(pivot->transform().position() - Vec3(3, 1.5f, 2)), 0, 1e-5);
}

TEST_F(Rig, LockedControlFreezesThePivotAndZeroesTheInputs) {
    // A first drag leaves the inputs and the pivot away from zero, so the checks below can tell a
    // real reset from values that were never set.
    Step(4, 0);
    const Vec3 pos = pivot->transform().position();
    const engine::Quat rot = pivot->transform().rotation();
    controller->CanControl = false;
    // The player moves while control is locked, so a pivot that still followed would show up as a
    // change of position.
    player->transform().SetPosition({5, 0, 5});
    Step(10, 3);
    EXPECT_FLOAT_EQ(cm->x, 0);
    EXPECT_FLOAT_EQ(cm->y, 0);
    EXPECT_FLOAT_EQ(orbit->headingAxis.inputAxisValue, 0);
    EXPECT_FLOAT_EQ(orbit->verticalAxis.inputAxisValue, 0);
    EXPECT_NEAR(glm::length(pivot->transform().position() - pos), 0, 1e-6);
    EXPECT_NEAR(engine::Angle(pivot->transform().rotation(), rot), 0, 1e-3);
}

TEST_F(Rig, ResetBackFacesThePlayersHeadingAndSetsTheOrbitHeading) {
    player->transform().SetPositionAndRotation({0, 0, 0}, engine::Euler(0, 270, 0));
    cm->CameraResetBack();
    // The orbit heading uses the signed form, so the player's 270 degrees is stored as -90. The
    // pivot is compared through DeltaAngle because 270 and -90 are the same direction.
    EXPECT_FLOAT_EQ(orbit->headingAxis.value, -90);
    EXPECT_NEAR(engine::DeltaAngle(pivot->transform().eulerAngles().y, 270), 0, 1e-2);
}

TEST_F(Rig, DriveModeShowsTheVehicleCameraAndRecentresTheBrain) {
    // Moved away from the origin first, so that the return to zero in drive mode can be seen.
    brain->transform().SetLocalPosition({1, 2, 3});
    cm->ChangeToDriveMode(true);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_NEAR(glm::length(brain->transform().localPosition()), 0, 1e-6);
    cm->ChangeToDriveMode(false);
    EXPECT_FALSE(car->activeSelf());
}

TEST_F(Rig, CompanionsSwitchTheBrainsUpdateMethodAndBlend) {
    auto* go = world.CreateGameObject("Switches");
    auto* upd = go->AddComponent<game::CameraUpdateChanger>();
    upd->m_UpdateMethod = engine::CameraUpdateMethod::SmartUpdate;
    // The changer was given no brain by the test, so it has to find the scene's brain by itself
    // before it copies the chosen method over.
    upd->ChangeCameraUpdateMode();
    EXPECT_EQ(brain->updateMethod, engine::CameraUpdateMethod::SmartUpdate);
    auto* blend = go->AddComponent<game::MainCameraBlendController>();
    blend->setCamera();
    // The test sets neither the style nor the time, so both come from the blend controller.
    EXPECT_EQ(brain->defaultBlend.style, engine::BlendStyle::HardIn);
    EXPECT_FLOAT_EQ(brain->defaultBlend.time, 0.5f);
    EXPECT_TRUE(brain->enabled());
    const engine::Quat rot = pivot->transform().rotation();
    cm->CameraRotateTo(30);
    // The two calls together must leave the pivot's rotation as it was before them.
    cm->CameraReset();
    EXPECT_NEAR(engine::Angle(pivot->transform().rotation(), rot), 0, 1e-6);
}
