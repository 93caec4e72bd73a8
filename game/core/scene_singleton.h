#pragma once
// The managers' scene-singleton slots. Each World keeps one slot per manager class; a slot reads as
// empty when it holds nothing or a destroyed object (after a scene change it still names the old one
// until a new manager registers).
#include <typeindex>
#include <unordered_map>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace game {

class SingletonSlots : public engine::Service {
public:
    engine::Ref<engine::Component>& Slot(std::type_index t) { return slots_[t]; }

    static SingletonSlots& Of(engine::World& w) {
        if (auto* s = w.Get<SingletonSlots>()) return *s;
        return w.Emplace<SingletonSlots>();
    }

private:
    std::unordered_map<std::type_index, engine::Ref<engine::Component>> slots_;
};

// CRTP helpers for a manager T. Call Register() when the object is created (Awake).
template <class T>
class SceneSingleton {
public:
    // Plain accessor: the slot as it is.
    static T* Slot(engine::World& w) {
        return static_cast<T*>(SingletonSlots::Of(w).Slot(typeid(T)).get());
    }
    // Searching accessor: when the slot is empty, look for an active object of the class and keep it.
    // An object switched on in its scene whose activation is still pending (a loader creates every
    // object before any wakes) counts as active, so creation order inside one scene does not matter.
    static T* Search(engine::World& w) {
        auto& slot = SingletonSlots::Of(w).Slot(typeid(T));
        if (!slot) {
            T* found = w.FindObjectOfType<T>();
            if (!found)
                for (T* t : w.FindObjectsOfType<T>(true))
                    if (SwitchedOn(t->gameObject())) {
                        found = t;
                        break;
                    }
            slot = engine::Ref<engine::Component>(found);
        }
        return static_cast<T*>(slot.get());
    }

    static bool SwitchedOn(const engine::GameObject& go) {
        for (auto* t = &go.transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf()) return false;
        return true;
    }

protected:
    // Takes the slot only when it is empty; a second instance is left alone and never becomes Instance.
    void RegisterSingleton(T* self) {
        auto& slot = SingletonSlots::Of(self->world()).Slot(typeid(T));
        if (!slot) slot = engine::Ref<engine::Component>(self);
    }
};

}  // namespace game
