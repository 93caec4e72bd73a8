#pragma once
// The per-character actor: plays a named action state and forwards animation events to a callback table.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
}

namespace game {

class ActionTrigger;
class AnimationEventTriggers;

class HumanoidBehavior : public engine::Component {
public:
    std::string CharacterName;
    engine::Ref<ActionTrigger> DefaultAction;
    std::string ActionPerforming;
    engine::Ref<ActionTrigger> CurrentTrigger;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<AnimationEventTriggers> AnimationTriggers;

    void Init();
    void SetDefaultState();
    void SetAction(const std::string& action, ActionTrigger* trigger);
    void StopAction();
    void ActionEvents(const std::string& name);
    // Turns towards target about the vertical axis only, by dt * speed.
    void LookAt(engine::Transform* target, float speed);

    void Start() override;
};

}  // namespace game
