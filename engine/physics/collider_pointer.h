#pragma once
// Press, drag and release on colliders. The camera glue feeds a world ray through the pointer and
// the pointer state each frame; the UI says whether it took the pointer first. Runs in Phase::Pointer.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

class ColliderPointer : public Service {
public:
    explicit ColliderPointer(World& world);
    ~ColliderPointer() override;
    static ColliderPointer& Of(World& world);

    // The latest pointer: held is true while the finger or button is down. The state holds until fed again.
    void Feed(const Ray& ray, Vec2 screenPosition, bool held, int pointerId = 0);
    // Set by the UI before the pointer phase when it took this press; cleared after each frame.
    bool uiTookPointer = false;
    int layerMask = Layers::kDefaultRaycastLayers;
    float maxDistance = PhysicsWorld::kInfinity;

    Collider* pressed() const { return pressed_.get(); }

private:
    void Run();
    void Send(Collider& c, int which, const PointerEventData& e);

    World& world_;
    int hook_ = 0;
    Ray ray_;
    Vec2 position_{0}, lastPosition_{0};
    bool held_ = false, wasHeld_ = false;
    int pointerId_ = 0;
    Ref<Collider> pressed_;
    Vec3 pressPoint_{0};
};

}  // namespace engine
