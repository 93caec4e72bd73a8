/*
 * Drives the weight of a LookAtIK from where the camera stands and how fast the body moves.
 * GameManager ticks Handler between OnEnable and OnDisable; it picks a target of 0 or 1 and moves
 * w towards it, so the look fades rather than snaps.
 */
#include "game/characters/look_at_ik_handler.h"

#include "engine/anim/animator.h"
#include "engine/anim/ik.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/player.h"
#include "game/core/game_manager.h"

namespace game {

void LookAtIKHandler::AddUpdate() {
    GameManager::AddTick(world(), BoundCallback::Bind<&LookAtIKHandler::TickUpdate>(this));
}

void LookAtIKHandler::RemoveUpdate() {
    GameManager::RemoveTick(world(), BoundCallback::Bind<&LookAtIKHandler::TickUpdate>(this));
}

void LookAtIKHandler::OnEnable() { AddUpdate(); }
void LookAtIKHandler::OnDisable() { RemoveUpdate(); }

void LookAtIKHandler::Start() {
    LIK = GetComponent<engine::LookAtIK>();
    if (auto* player = PlayerAnimator(world())) m_RigidBody = player->GetComponent<engine::Rigidbody>();
    // The body on this object is used only when the player lookup gave nothing.
    if (!m_RigidBody) m_RigidBody = GetComponent<engine::Rigidbody>();
}

void LookAtIKHandler::TickUpdate() { Handler(); }

void LookAtIKHandler::Handler() {
    float target = 0;
    if (auto* cam = camera.get()) {
        const engine::Vec3 d = engine::Normalized(cam->position() - transform().position());
        const float angle = engine::AngleBetween(transform().forward(), d);
        // With viewAngle 150 the look starts once the camera is 75 degrees or more off the forward
        // axis.
        look = angle >= viewAngle * 0.5f;
        target = BoolToFloat(look, 1, 0);
    } else {
        look = false;
    }
    if (m_RigidBody && glm::length(m_RigidBody->velocity()) > 1) {
        look = false;
        target = 0;
    }
    // At 2 per second a full fade takes half a second.
    w = engine::MoveTowards(w, target, 2 * world().time().deltaTime());
    if (auto* ik = LIK.get()) ik->weight = w;
}

}  // namespace game
