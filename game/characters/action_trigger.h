#pragma once
// An authored action cue: starts an action on an actor, optionally snaps or glides it to a pose,
// switches hand IK on, and runs event lists at start and stop.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/events/event_list.h"
#include "game/core/update_optimizer.h"

namespace game {

class HumanoidBehavior;
class AnimationEventTriggers;
class StateIK;

class ActionTrigger : public engine::Component, public IUpdateOptimizer {
public:
    bool IsPlayer = false;
    std::string ActionToPerform = "None";
    engine::Ref<HumanoidBehavior> Behavior;
    engine::Ref<AnimationEventTriggers> AnimationEvents;
    engine::Ref<engine::Transform> TeleportPosition;
    bool Lerp = false;
    float LerpSpeed = 2;
    engine::Ref<StateIK> Ik;
    engine::EventList OnActionStart;
    engine::EventList OnActionStop;
    float PositionSetTimer = 0.5f;
    float PositionLerpTimer = 2;
    bool PositionSet = false;
    float timer = 0;

    void SetAction();
    void StopAction();
    void AddUpdate() override;
    void RemoveUpdate() override;
    // The pose phase: snap or glide the actor to TeleportPosition until its timer runs out.
    void TickUpdate() override;
};

}  // namespace game
