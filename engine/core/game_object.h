/*
 * Owns a named set of components, one of them a Transform made in the constructor, and answers
 * typed lookups on itself and on the objects above and below it. Both ways of adding go through
 * Attach, which links the component back to its object and activates it when the object is active.
 * Lookups use dynamic_cast, so asking for a base class also finds derived types, and they skip
 * components that are no longer alive. Removal is deferred, so a removed component may stay in the
 * list for a while.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class World;

// Owns its components but not the World or Scene it points to. Parent and child links are held by
// the Transform, not here.
class GameObject final : public Object {
public:
    GameObject(World& world, std::string name, Scene* scene);
    ~GameObject() override;

    World& world() const { return world_; }
    Scene* scene() const { return scene_; }
    Transform& transform() const { return *transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    // Keeps the layer in 0..31 by dropping the higher bits: 33 becomes 1 and -1 becomes 31.
    void SetLayer(int l) { layer_ = l & 31; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // The object path from the root, "a/b/c", for messages.
    std::string path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        // The hook mask has to be worked out here, where the concrete T is known; Attach sees only
        // a Component. On an active object, activation happens before this returns, so settings
        // made through the returned pointer come after it.
        Attach(std::move(c), CallbackMaskOf<T>());
        return raw;
    }
    // For factories that already made the component (the registry).
    Component* AddComponent(std::unique_ptr<Component> c, uint32_t callbackMask) {
        // The mask must fit the concrete type, as CallbackMaskOf would give it, because it cannot
        // be derived from a Component pointer. The raw pointer is taken first, since the move
        // empties c.
        Component* raw = c.get();
        Attach(std::move(c), callbackMask);
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        // Components are kept in the order they were added, so the earliest match wins.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        // Appends without clearing out, which lets GetComponentsInChildren gather a whole subtree
        // in one vector.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first from this object; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Tested again at each level, so an inactive object hides its whole subtree.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* c : transform_->children())
            if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (auto* c : transform_->children()) c->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts with this object itself and, unlike the search through children, does not care
        // whether objects are active.
        for (auto* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Deferred removal of a component (never the Transform).
    void RemoveComponent(Component* c);

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c, uint32_t mask);
    void OnParentChanged();
    void SetScene(Scene* s);
    size_t RootIndex() const;
    void SetRootIndex(size_t i);
    void RefreshActive();

    World& world_;
    // May be null: RootIndex then gives 0 and SetRootIndex does nothing.
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // What was asked for through SetActive; activeInHierarchy_ below is the outcome, false until
    // RefreshActive first turns it on.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    // While set, RefreshActive treats the object as inactive whatever activeSelf_ says.
    bool destroying_ = false;
    bool activationDeferred_ = false;
    size_t index_ = 0;  // slot in the World's creation-ordered list
    // Points at an element of components_, which owns it.
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Defined here rather than in component.h because it needs the full GameObject type.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
