/*
 * Runs one authored action on an actor: SetAction starts it and, when a pose is given, registers a
 * tick that places the actor. TickUpdate unregisters itself when its time is up or a reference is
 * lost, while StopAction ends the action and the hand IK.
 */
#include "game/characters/action_trigger.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/characters/humanoid_behavior.h"
#include "game/characters/player.h"
#include "game/characters/state_ik.h"
#include "game/core/game_manager.h"

namespace game {

void ActionTrigger::AddUpdate() {
    GameManager::AddTick(world(), BoundCallback::Bind<&ActionTrigger::TickUpdate>(this));
}

void ActionTrigger::RemoveUpdate() {
    GameManager::RemoveTick(world(), BoundCallback::Bind<&ActionTrigger::TickUpdate>(this));
}

void ActionTrigger::SetAction() {
    // Both are reset so that the trigger can be used again after an earlier run.
    timer = 0;
    PositionSet = false;
    if (IsPlayer && !Behavior)
        if (auto* player = PlayerAnimator(world())) Behavior = player->GetComponent<HumanoidBehavior>();
    auto* actor = Behavior.get();
    // Without an actor nothing starts: no IK, no tick and no start events.
    if (!actor) {
        engine::Log::Error("ActionTrigger on " + gameObject().path() + ": no Behavior to perform \"" +
                           ActionToPerform + "\"");
        return;
    }
    actor->SetAction(ActionToPerform, this);
    if (AnimationEvents) actor->AnimationTriggers = AnimationEvents;
    if (auto* ik = Ik.get()) ik->SetIk(true);
    if (TeleportPosition) AddUpdate();
    OnActionStart.Invoke();
}

void ActionTrigger::StopAction() {
    if (auto* actor = Behavior.get()) actor->StopAction();
    if (auto* ik = Ik.get()) ik->SetIk(false);
    OnActionStop.Invoke();
}

void ActionTrigger::TickUpdate() {
    // PositionSet marks the pose phase as finished until the next SetAction.
    if (PositionSet) return;
    auto* actor = Behavior.get();
    auto* pose = TeleportPosition.get();
    if (!actor || !pose) {
        PositionSet = true;
        RemoveUpdate();
        return;
    }
    engine::Transform& t = actor->transform();
    const float dt = world().time().deltaTime();
    float limit = PositionSetTimer;
    if (!Lerp) {
        // Repeated each tick until PositionSetTimer runs out, which holds the actor at the pose.
        t.SetPositionAndRotation(pose->position(), pose->rotation());
    } else {
        // Covers a share of the remaining gap: at speed 2 and a 0.02 s frame, 4 percent. Time, not
        // arrival, ends the glide.
        t.SetPosition(engine::Lerp(t.position(), pose->position(), dt * LerpSpeed));
        t.SetRotation(engine::Slerp(t.rotation(), pose->rotation(), dt * LerpSpeed));
        limit = PositionLerpTimer;
    }
    timer += dt;
    if (timer >= limit) {
        PositionSet = true;
        RemoveUpdate();
    }
}

}  // namespace game
