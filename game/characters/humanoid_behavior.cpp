/*
 * Plays named animator states for one character and relays animation events by name. Start fills
 * in the animator and then triggers DefaultAction. SetAction fades into a state and raises the
 * Action flag; StopAction lowers it and fades to None.
 */
#include "game/characters/humanoid_behavior.h"

#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/characters/action_trigger.h"
#include "game/core/animation_event_triggers.h"
#include "game/core/as_methods.h"

namespace game {

void HumanoidBehavior::Start() { Init(); }

void HumanoidBehavior::Init() {
    if (!m_Animator) m_Animator = GetComponent<engine::Animator>();
    SetDefaultState();
}

void HumanoidBehavior::SetDefaultState() {
    if (auto* a = DefaultAction.get()) a->SetAction();
}

void HumanoidBehavior::SetAction(const std::string& action, ActionTrigger* trigger) {
    ActionPerforming = action;
    CurrentTrigger = trigger;
    // Looked up here too, because an action may be requested before Start has run.
    if (!m_Animator) m_Animator = GetComponent<engine::Animator>();
    if (auto* a = m_Animator.get()) {
        a->CrossFadeInFixedTime(action, 0.1f);
        a->SetBool("Action", true);
    }
}

void HumanoidBehavior::StopAction() {
    if (auto* a = m_Animator.get()) {
        a->SetBool("Action", false);
        a->CrossFadeInFixedTime("None", 0.1f);
    }
}

void HumanoidBehavior::ActionEvents(const std::string& name) {
    if (auto* t = AnimationTriggers.get()) t->EventTrigger(name);
}

void HumanoidBehavior::LookAt(engine::Transform* target, float speed) {
    if (!target) return;
    engine::Transform& self = transform();
    const engine::Quat look = ASMethods::YawLookRotation(target->position(), self);
    // The fraction is taken of the remaining turn, so speed 5 at 0.02 s closes a tenth of it and
    // the turn slows near the target.
    self.SetRotation(engine::Slerp(self.rotation(), look, world().time().deltaTime() * speed));
}

}  // namespace game
