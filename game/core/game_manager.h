#pragma once
// The gameplay scene's manager: owns the update dispatch (init, per-frame and per-physics-step lists),
// dresses the player, switches between walking and driving, parks carried objects and forwards ad and
// analytics requests.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/scene_singleton.h"
#include "game/core/update_list.h"
#include "game/core/zoo_car.h"

namespace engine {
class Animator;
class Avatar;
class RuntimeAnimatorController;
class Transform;
class VehicleController;
}  // namespace engine

namespace game {

class ActionTrigger;
class ControllerInputManager;
class StateIK;

class GameManager : public engine::Component, public SceneSingleton<GameManager> {
public:
    m_InitAll m_InitAllBehavior;
    TickUpdate m_TickUpdate;
    FixedTickUpdate m_FixedTickUpdate;
    engine::Ref<engine::Transform> PlayerLookAtTarget;
    engine::Ref<engine::Animator> Player;
    engine::Ref<engine::GameObject> maleChar;
    engine::Ref<engine::GameObject> FemaleChar;
    std::shared_ptr<engine::Avatar> maleAvatar;
    std::shared_ptr<engine::Avatar> FemaleAvatar;
    std::shared_ptr<engine::RuntimeAnimatorController> FemaleController;
    engine::Ref<ControllerInputManager> Controller;
    std::vector<ZooCar> Cars;
    engine::Ref<engine::VehicleController> Car;
    engine::Ref<ActionTrigger> Act;
    engine::Ref<engine::GameObject> container;
    engine::Ref<StateIK> currentobject;
    engine::Ref<engine::GameObject> Trigger;

    // Searching accessor.
    static GameManager* Instance(engine::World& w) { return Search(w); }

    // Dispatch helpers for participants; each does nothing when no game manager can be found.
    static void AddTick(engine::World& w, const BoundCallback& cb);
    static void RemoveTick(engine::World& w, const BoundCallback& cb);
    static void AddFixedTick(engine::World& w, const BoundCallback& cb);
    static void RemoveFixedTick(engine::World& w, const BoundCallback& cb);
    static void AddInit(engine::World& w, const BoundCallback& cb);

    void InitAllBehavior();
    void SwitchToOtherPlayer();
    void ResetGame();
    void SetControlls(bool value);
    void SetPlayerPosition(engine::Transform* t);
    void TimeScale(float time);
    void DriveCar(int index);
    void ChangeToDriveMode(bool isDrive);
    void MakeChild();
    void UnChild();
    void ShowAdds();
    void RewardedAds();
    void GoogleAnalytic(const std::string& str);
    void RateUs();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void TakeController();
    void EnterWalkingControls();
};

}  // namespace game
