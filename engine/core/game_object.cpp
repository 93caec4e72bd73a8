/*
 * Manages an object's components, its place in the hierarchy and whether it is active. An object
 * counts as active when its own flag is on, it is not being destroyed and its parent, if it has
 * one, is active. RefreshActive works this out again after a change, passes the result to the
 * World component by component, and then goes down to the children.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, Scene* scene)
    : world_(world), scene_(scene), name_(std::move(name)) {
    // Must come first, since other methods use transform_ without a null check. The object is
    // still inactive here, so Attach does not activate the Transform yet.
    transform_ = AddComponent<Transform>();
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c, uint32_t mask) {
    Component* raw = c.get();
    // Set before activation, because the component reaches its transform, World and name through
    // this pointer.
    raw->gameObject_ = this;
    raw->callbacks_ = uint16_t(mask);
    components_.push_back(std::move(c));
    if (activeInHierarchy_) world_.ActivateComponent(raw);
}

void GameObject::RemoveComponent(Component* c) {
    if (!c || c == transform_) return;
    world_.Destroy(c);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (auto* t = transform_->parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive();
}

void GameObject::RefreshActive() {
    // While deferred, the flags may change without effect; a later call picks up the result.
    if (activationDeferred_) return;
    const auto* parent = transform_->parent();
    const bool should = activeSelf_ && !destroying_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Children depend only on this result and their own flags, so no change here means the subtree
    // can be skipped.
    if (should == activeInHierarchy_) return;
    // Written before the callbacks run, so they see the new state and a nested change is compared
    // with it.
    activeInHierarchy_ = should;
    // the component list may change from inside the callbacks
    std::vector<Component*> snapshot;
    snapshot.reserve(components_.size());
    for (auto& c : components_) snapshot.push_back(c.get());
    auto lives = std::vector<std::shared_ptr<LifeToken>>();
    lives.reserve(snapshot.size());
    // A callback may destroy components further on in the snapshot. The shared tokens can still be
    // asked after that, when the raw pointers cannot.
    for (auto* c : snapshot) lives.push_back(c->life());
    for (size_t i = 0; i < snapshot.size(); ++i) {
        if (!lives[i]->alive) continue;
        if (activeInHierarchy_ != should) break;  // a callback flipped us again; that call finishes the job
        if (should) {
            world_.ActivateComponent(snapshot[i]);
        } else {
            world_.DeactivateComponent(snapshot[i]);
            world_.KillRoutines(snapshot[i]);
        }
    }
    // A copy, since callbacks in a child may change the parent's child list during the loop.
    auto children = transform_->children();
    for (auto* c : children) c->gameObject().RefreshActive();
}

void GameObject::OnParentChanged() {
    auto* parent = transform_->parent();
    if (parent) {
        world_.RemoveRoot(this);
        if (parent->gameObject().scene_ != scene_) SetScene(parent->gameObject().scene_);
    } else {
        world_.AddRoot(this);
    }
    RefreshActive();
}

void GameObject::SetScene(Scene* s) {
    scene_ = s;
    for (auto* c : transform_->children()) c->gameObject().SetScene(s);
}

size_t GameObject::RootIndex() const {
    if (!scene_) return 0;
    auto& r = scene_->roots_;
    // An object that is not among the roots gets the size of the list.
    return size_t(std::find(r.begin(), r.end(), this) - r.begin());
}

void GameObject::SetRootIndex(size_t i) {
    if (!scene_) return;
    auto& r = scene_->roots_;
    auto it = std::find(r.begin(), r.end(), this);
    if (it == r.end()) return;
    r.erase(it);
    // The size is taken after the erase, so a large index means last: with three roots, 10 becomes
    // min(10, 2) = 2, the end.
    r.insert(r.begin() + std::min(i, r.size()), this);
}

}  // namespace engine
