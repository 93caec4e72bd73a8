/*
 * Turns the lookers and fires the enter or exit list when a collider with a matching tag crosses
 * the volume.
 */
#include "game/core/look_at_trigger.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

void LookAtTrigger::LookAt(engine::Transform* t, engine::Transform* looker) {
    if (!t || !looker) return;
    const engine::Vec3 dir = t->position() - transform().position();
    const engine::Quat facing = engine::LookRotation(dir);
    // The blend is capped at a full turn: a 0.004 s frame gives 0.4, and from 0.01 s on it is 1.
    const float k = std::min(world().time().deltaTime() * 100.0f, 1.0f);
    looker->SetRotation(engine::Slerp(transform().rotation(), facing, k));
}

void LookAtTrigger::OnTriggerEnter(engine::Collider& other) {
    // Copied, so a handler that edits the list cannot upset the loop. Two matching tags fire the
    // event twice.
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!CheckTags(other, tag)) continue;
        const auto lookers = Looker;
        for (const auto& l : lookers) LookAt(&other.transform(), l.get());
        OnTriggerEnterEvent.Invoke();
    }
}

void LookAtTrigger::OnTriggerExit(engine::Collider& other) {
    const auto tags = TriggerTags;
    for (const auto& tag : tags)
        if (CheckTags(other, tag)) OnTriggerExitEvent.Invoke();
}

}  // namespace game
