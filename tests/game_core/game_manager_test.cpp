/*
 * Covers what the game manager does to the player and the scene: choosing the character model,
 * taking over the controls, entering and leaving a car, wiping the preferences and parking a
 * carried object. A rig builds the player, both models, the manager and the HUD while activation
 * is deferred, then each test runs a frame so that initialisation can act on the finished scene.
 * Later calls go straight to the manager, and the tests read the components, the hierarchy, the
 * log and the stored preferences. The character preference has to be set before the rig's objects
 * become active.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/anim/model.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"
#include "game/characters/character_controller.h"
#include "game/characters/controller_input_manager.h"
#include "game/characters/state_ik.h"
#include "game/core/game_manager.h"
#include "game/core/ui_manager.h"
#include "game/frontend/pref_keys.h"
#include "game/presentation/transform_position_lerp.h"
#include "rig.h"

using namespace engine;
using game::GameManager;
namespace PrefKeys = game::PrefKeys;

namespace {

// The player rig as the gameplay scene authors it: root with animator, body, collider, input reader and
// locomotion; the two keeper models below it, male first.
struct PlayerRig : gamecore_test::GameRig {
    GameManager* gm = nullptr;
    GameObject* player = nullptr;
    GameObject* male = nullptr;
    GameObject* female = nullptr;
    // The avatars and controller sets are empty objects that serve as identities: the tests
    // compare pointers to see which one was applied.
    std::shared_ptr<Avatar> maleAvatar = std::make_shared<Avatar>();
    std::shared_ptr<Avatar> femaleAvatar = std::make_shared<Avatar>();
    std::shared_ptr<RuntimeAnimatorController> authoredSet = std::make_shared<AnimatorOverrideController>();
    std::shared_ptr<RuntimeAnimatorController> femaleSet = std::make_shared<AnimatorOverrideController>();
    game::UIManager* ui = nullptr;
    GameObject* walkControls = nullptr;
    GameObject* carControls = nullptr;

    explicit PlayerRig(int character) {
        SetPref(PrefKeys::Character, character);
        // Holds back activation until the constructor ends. Without it the manager could become
        // active before its player, models and avatars are assigned below.
        auto hold = world.DeferActivation();
        player = world.CreateGameObject("Player");
        player->SetTag("Player");
        auto* anim = player->AddComponent<Animator>();
        anim->controller = authoredSet;
        player->AddComponent<Rigidbody>()->useGravity = false;
        player->AddComponent<CapsuleCollider>();
        player->AddComponent<game::ControllerInputManager>();
        player->AddComponent<game::CharacterController>();
        // The creation order fixes the child order, male at 0 and female at 1, which the dressing
        // test relies on to see the female model move to the front.
        male = Model("Male");
        female = Model("Female");
        gm = world.CreateGameObject("GameManager")->AddComponent<GameManager>();
        gm->Player = anim;
        gm->maleChar = male;
        gm->FemaleChar = female;
        gm->maleAvatar = maleAvatar;
        gm->FemaleAvatar = femaleAvatar;
        gm->FemaleController = femaleSet;
        ui = world.CreateGameObject("HUD")->AddComponent<game::UIManager>();
        walkControls = world.CreateGameObject("Stick");
        carControls = world.CreateGameObject("Pedals");
        ui->PlayerControls = {walkControls};
        ui->CarControls = {carControls};
    }
    GameObject* Model(const char* name) {
        auto* go = world.CreateGameObject(name);
        go->AddComponent<Animator>();
        go->transform().SetParent(&player->transform(), false);
        return go;
    }
    Animator* Anim() { return player->GetComponent<Animator>(); }
    game::CharacterController* Locomotion() { return player->GetComponent<game::CharacterController>(); }
};

}  // namespace

TEST(GameManager, DressesThePlayerFromTheCharacterPreference) {
    {
        // Character 0 is the female model. It takes over the avatar, the controller set and the
        // first child place, and locomotion gets that model's own animator, not the one on the
        // player root.
        PlayerRig r(0);
        r.Frame();
        EXPECT_TRUE(r.female->activeSelf());
        EXPECT_FALSE(r.male->activeSelf());
        EXPECT_EQ(r.Anim()->avatar, r.femaleAvatar);
        EXPECT_EQ(r.Anim()->runtimeAnimatorController(), r.femaleSet);
        EXPECT_EQ(r.player->transform().GetChild(0), &r.female->transform());
        EXPECT_EQ(r.Locomotion()->m_Character.get(), r.female->GetComponent<Animator>());
    }
    {
        // Character 1 is the male model, which needs no controller set of its own: the authored
        // one stays in use.
        PlayerRig r(1);
        r.Frame();
        EXPECT_TRUE(r.male->activeSelf());
        EXPECT_FALSE(r.female->activeSelf());
        EXPECT_EQ(r.Anim()->avatar, r.maleAvatar);
        EXPECT_EQ(r.Anim()->runtimeAnimatorController(), r.authoredSet);  // stays as authored
        EXPECT_EQ(r.Locomotion()->m_Character.get(), r.male->GetComponent<Animator>());
    }
    {
        // 2 is outside the two known characters. The problem is logged, both models stay on, the
        // child order and controller set stay as authored, and the avatar ends up null.
        PlayerRig r(2);
        r.Frame();
        EXPECT_TRUE(r.Logged("Index out of range!"));
        EXPECT_TRUE(r.male->activeSelf());
        EXPECT_TRUE(r.female->activeSelf());
        EXPECT_EQ(r.Anim()->avatar, nullptr);
        EXPECT_EQ(r.Anim()->runtimeAnimatorController(), r.authoredSet);
        EXPECT_EQ(r.player->transform().GetChild(0), &r.male->transform());
    }
}

TEST(GameManager, InitialisationTakesTheInputReaderMutesTheMenuMusicAndShowsWalkingControls) {
    PlayerRig r(0);
    // Added after the rig is built but before its first frame, so the music is muted by work done
    // in that frame.
    auto* music = r.world.CreateGameObject("Music");
    music->SetTag("BGM");
    auto* source = music->AddComponent<AudioSource>();
    // Both control groups are set the wrong way round, so the expectations below can hold only if
    // initialisation switches them.
    r.carControls->SetActive(true);
    r.walkControls->SetActive(false);
    r.Frame();
    EXPECT_EQ(r.gm->Controller.get(), r.player->GetComponent<game::ControllerInputManager>());
    EXPECT_EQ(r.world.time().targetFrameRate(), 60);
    EXPECT_TRUE(source->mute);
    EXPECT_TRUE(r.walkControls->activeSelf());
    EXPECT_FALSE(r.carControls->activeSelf());
    // Blocks input through a flag on the reader that initialisation picked up from the player.
    r.gm->SetControlls(false);
    EXPECT_FALSE(r.gm->Controller->CanControl);
}

TEST(GameManager, DrivingAndLeavingTheVehicle) {
    PlayerRig r(0);
    r.Frame();
    auto* carGo = r.world.CreateGameObject("Jeep");
    carGo->transform().SetPosition({3, 0, 0});
    auto* car = carGo->AddComponent<VehicleController>();
    // The engine is stopped first, so that finding it on afterwards is due to DriveCar.
    car->StopEngine();
    r.gm->Cars = {{car, nullptr}};
    // Driving turns off everything that moves the player on foot: the body becomes kinematic, and
    // the collider, input reader and locomotion are disabled. The player then becomes a child of
    // the car and travels with it, and the HUD swaps walking controls for car controls.
    r.gm->DriveCar(0);
    EXPECT_TRUE(r.player->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(r.player->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(r.player->GetComponent<game::ControllerInputManager>()->enabled());
    EXPECT_FALSE(r.Locomotion()->enabled());
    EXPECT_TRUE(car->control);
    EXPECT_TRUE(car->engineOn);
    EXPECT_EQ(r.player->transform().parent(), &carGo->transform());
    EXPECT_FALSE(r.walkControls->activeSelf());
    EXPECT_TRUE(r.carControls->activeSelf());
    EXPECT_TRUE(r.Logged("Enter"));
    EXPECT_EQ(std::count(r.screenViews.begin(), r.screenViews.end(), "Using Car"), 1);

    // Needs no index, because the manager remembers the car taken by DriveCar. The player's
    // components come back and the car loses control and engine, but the player is not detached
    // from it.
    r.gm->ChangeToDriveMode(false);
    EXPECT_FALSE(r.player->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(r.player->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(r.Locomotion()->enabled());
    EXPECT_FALSE(car->control);
    EXPECT_FALSE(car->engineOn);
    EXPECT_EQ(r.player->transform().parent(), &carGo->transform());  // leaving keeps the parent
    EXPECT_TRUE(r.walkControls->activeSelf());

    r.gm->DriveCar(5);  // out of range: reported, nothing changes
    EXPECT_FALSE(car->control);
}

TEST(GameManager, ResetGameDeletesEveryKeyThenReloadsGameplay) {
    PlayerRig r(1);
    r.Frame();
    // The rig has stored Character already. These extra keys make sure that the reset empties the
    // whole store and not just a few chosen entries.
    for (const char* k : {PrefKeys::Cash, PrefKeys::UnlockLevel, PrefKeys::Devod, PrefKeys::NewGame,
                          PrefKeys::GraphicsSettings})
        r.SetPref(k, 7);
    r.gm->ResetGame();
    EXPECT_TRUE(r.prefs->values().empty());
    // Asserted, not merely expected, because the next line reads through the pointer.
    ASSERT_TRUE(r.ui->operation);
    EXPECT_EQ(r.ui->operation->sceneName(), "Gameplay");
    // The scene loads over several frames, so the test steps until Gameplay is the active scene.
    ASSERT_TRUE(r.FramesUntil([&] { return r.world.activeScene() && r.world.activeScene()->name() == "Gameplay"; }));
    // The rig stored 1, so reading 0 shows that the old choice did not survive the reload.
    EXPECT_EQ(r.Pref(PrefKeys::Character), 0);
}

TEST(GameManager, ParksTheCarriedObjectAndGivesItBack) {
    PlayerRig r(0);
    r.Frame();
    auto* holder = r.world.CreateGameObject("Container");
    holder->transform().SetPosition({0, 5, 0});
    auto* bucket = r.world.CreateGameObject("Bucket");
    bucket->transform().SetPosition({1, 1, 1});
    auto* ik = bucket->AddComponent<game::StateIK>();
    auto* lerp = bucket->AddComponent<game::TransformPositionLerp>();
    auto* zone = r.world.CreateGameObject("Zone");
    // Starts switched off so that UnChild can be seen to switch it on.
    zone->SetActive(false);
    r.gm->container = holder;
    r.gm->currentobject = ik;
    r.gm->Trigger = zone;

    // Parking moves the object under the container at local position zero, which is (0, 5, 0) in
    // the world. The IK and lerp components are turned off so that they do not pull it away again.
    r.gm->MakeChild();
    EXPECT_EQ(bucket->transform().parent(), &holder->transform());
    EXPECT_FALSE(ik->enabled());
    EXPECT_FALSE(lerp->enabled());
    EXPECT_NEAR(glm::length(bucket->transform().localPosition()), 0, 1e-6);

    // Giving back does not restore the earlier parent: the bucket was at the root and ends up
    // under the player, with both components running again.
    r.gm->UnChild();
    EXPECT_TRUE(zone->activeSelf());
    EXPECT_TRUE(ik->enabled());
    EXPECT_EQ(bucket->transform().parent(), &r.player->transform());
    EXPECT_TRUE(lerp->enabled());

    // Empties the reference while the bucket itself lives on. Both calls then have to return
    // without touching a null object.
    r.gm->currentobject.reset();
    r.gm->MakeChild();  // nothing carried: nothing happens
    r.gm->UnChild();
}
