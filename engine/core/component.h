#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0};  // screen pixels, origin bottom left
    Vec2 delta{0};
    Vec3 worldPoint{0};  // where the press ray met the collider
};

// Base of every component. Override the hooks you need in a public section; the World calls only those.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, on an object that is active in the hierarchy, and awake.
    bool isActiveAndEnabled() const { return live_; }
    bool started() const { return started_; }
    uint32_t callbacks() const { return callbacks_; }
    // The registered type name, or the C++ type name when the type was never registered.
    const std::string& typeName() const;
    // Names a C++ type for messages and reflection; the registry calls it once per type.
    static void NameType(const std::type_info& type, const std::string& name);

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnAnimatorMove() {}

    // Routines: run at once up to the first wait; a routine cannot start on an inactive object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Calls the registered operation opName after delay seconds of scaled time (then every
    // repeatRate seconds when repeatRate > 0). Unknown operations are an error in the log.
    void Invoke(const std::string& opName, float delay);
    void InvokeRepeating(const std::string& opName, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& opName);
    bool IsInvoking(const std::string& opName) const;

    // Defined in game_object.h: include it where this is used.
    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class World;
    friend class CallbackList;

    // Kept small: per-frame walks read components in order, so every byte here costs in a big scene.
    GameObject* gameObject_ = nullptr;
    std::unique_ptr<std::vector<std::shared_ptr<RoutineRecord>>> routines_;  // made on the first routine
    int32_t slots_[3] = {-1, -1, -1};  // index in the Update, FixedUpdate and LateUpdate lists
    uint16_t callbacks_ = 0;
    bool enabled_ : 1 = true;
    bool live_ : 1 = false;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool destroying_ : 1 = false;
};

// Which hooks T overrides, worked out at compile time when a T is created.
#define WK_OVERRIDES(T, fn) (!std::is_same_v<decltype(&T::fn), decltype(&Component::fn)>)

template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t m = 0;
    if constexpr (WK_OVERRIDES(T, Awake)) m |= kAwake;
    if constexpr (WK_OVERRIDES(T, OnEnable)) m |= kOnEnable;
    if constexpr (WK_OVERRIDES(T, Start)) m |= kStart;
    if constexpr (WK_OVERRIDES(T, Update)) m |= kUpdate;
    if constexpr (WK_OVERRIDES(T, FixedUpdate)) m |= kFixedUpdate;
    if constexpr (WK_OVERRIDES(T, LateUpdate)) m |= kLateUpdate;
    if constexpr (WK_OVERRIDES(T, OnDisable)) m |= kOnDisable;
    if constexpr (WK_OVERRIDES(T, OnDestroy)) m |= kOnDestroy;
    if constexpr (WK_OVERRIDES(T, OnTriggerEnter)) m |= kOnTriggerEnter;
    if constexpr (WK_OVERRIDES(T, OnTriggerExit)) m |= kOnTriggerExit;
    if constexpr (WK_OVERRIDES(T, OnPointerDown)) m |= kOnPointerDown;
    if constexpr (WK_OVERRIDES(T, OnPointerDrag)) m |= kOnPointerDrag;
    if constexpr (WK_OVERRIDES(T, OnPointerUp)) m |= kOnPointerUp;
    if constexpr (WK_OVERRIDES(T, OnAnimatorMove)) m |= kOnAnimatorMove;
    return m;
}

#undef WK_OVERRIDES

}  // namespace engine
