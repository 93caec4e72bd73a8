#pragma once
// The environment scene's door to the managers of "Gameplay": authored events of a level cannot point
// across scenes, so they call this facade, which forwards to the singletons. It also owns the level's
// task line and cutscene canvas.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/scene_singleton.h"

namespace engine {
class Text;
class Transform;
class TweenAnimation;
}  // namespace engine

namespace game {

class InstanceManager : public engine::Component, public SceneSingleton<InstanceManager> {
public:
    engine::Ref<engine::Text> TaskText;
    engine::Ref<engine::GameObject> TimelineCanvas;

    // Plain accessor: the registered facade, no search.
    static InstanceManager* Instance(engine::World& w) { return Slot(w); }

    void ChangeHint(const std::string& str);
    // Types the task line out over a second; a new call starts again from the empty line.
    void ChangeTask(const std::string& str);
    void SkipLevel();
    void Pause();
    void SetPlayerPosition(engine::Transform* t);
    void CarTrigger(bool state);
    void DriveCar(int index);
    void ChangeToDriveMode(bool isDrive);
    void MakeChild();
    void UnChild();
    void InputRIgState(bool state);
    void LastLevel();
    void ShowAds() {}
    void ShowRewarded() {}

    void Awake() override { RegisterSingleton(this); }

private:
    engine::Ref<engine::TweenAnimation> typer_;
};

}  // namespace game
