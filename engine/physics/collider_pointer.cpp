/*
 * Turns the stored pointer state into press, drag and release callbacks on the collider under the
 * ray. Feed just records the latest values; Run, hooked into Phase::Pointer, compares held_ with
 * wasHeld_ to find the press and release edges. The ray is cast on the press edge alone, and the
 * collider it hits then receives the drags and the release wherever the pointer goes.
 */
#include "engine/physics/collider_pointer.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace engine {

ColliderPointer::ColliderPointer(World& world) : world_(world) {
    hook_ = world.AddHook(Phase::Pointer, 0, [this] { Run(); });
}

ColliderPointer::~ColliderPointer() { world_.RemoveHook(hook_); }

ColliderPointer& ColliderPointer::Of(World& world) {
    if (auto* p = world.Get<ColliderPointer>()) return *p;
    return world.Emplace<ColliderPointer>(world);
}

void ColliderPointer::Feed(const Ray& ray, Vec2 screenPosition, bool held, int pointerId) {
    ray_ = ray;
    position_ = screenPosition;
    held_ = held;
    pointerId_ = pointerId;
}

// Collects weak references first, because a callback may add, remove or destroy components while
// the loop is running.
void ColliderPointer::Send(Collider& c, int which, const PointerEventData& e) {
    std::vector<Ref<Component>> targets;
    for (auto& comp : c.gameObject().components())
        if ((comp->callbacks() & uint32_t(which)) && comp->IsAlive()) targets.emplace_back(comp.get());
    for (auto& r : targets) {
        Component* comp = r.get();
        if (!comp || !comp->gameObject().activeInHierarchy()) continue;
        world_.Guard(comp, "pointer event", [&] {
            if (which == kOnPointerDown) comp->OnPointerDown(e);
            else if (which == kOnPointerDrag) comp->OnPointerDrag(e);
            else comp->OnPointerUp(e);
        });
    }
}

void ColliderPointer::Run() {
    const bool down = held_ && !wasHeld_;
    const bool up = !held_ && wasHeld_;
    PointerEventData e;
    e.pointerId = pointerId_;
    e.position = position_;
    e.delta = position_ - lastPosition_;
    if (down) {
        pressed_.reset();
        RaycastHit hit;
        if (!uiTookPointer && PhysicsWorld::Of(world_).Raycast(ray_, hit, maxDistance, layerMask)) {
            pressed_ = hit.collider;
            pressPoint_ = hit.point;
            // lastPosition_ may belong to an earlier touch elsewhere, so a press reports no
            // movement.
            e.delta = Vec2(0);
            e.worldPoint = hit.point;
            Send(*hit.collider, kOnPointerDown, e);
        }
    } else if (held_ && pressed_ && e.delta != Vec2(0)) {
        e.worldPoint = pressPoint_;
        Send(*pressed_, kOnPointerDrag, e);
    } else if (up && pressed_) {
        e.worldPoint = pressPoint_;
        Collider* c = pressed_.get();
        // Cleared before sending, so pressed() is already null inside OnPointerUp.
        pressed_.reset();
        Send(*c, kOnPointerUp, e);
    }
    wasHeld_ = held_;
    lastPosition_ = position_;
    uiTookPointer = false;
}

}  // namespace engine
