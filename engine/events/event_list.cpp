/*
 * Runs and edits a list of event calls. Invoke goes through the authored entries and then the code
 * listeners, passing each call through Guarded so that an exception ends only that call. The
 * remaining functions add and remove what Invoke walks.
 */
#include "engine/events/event_list.h"

#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Names the call for the log: "Door.Open" for an operation on an object, "Door:Hinge.Open" for one
// on its Hinge component.
std::string Describe(const Object& target, const reflect::OpInfo& op) {
    if (auto* go = dynamic_cast<const GameObject*>(&target)) return go->path() + "." + op.name;
    if (auto* c = dynamic_cast<const Component*>(&target))
        return c->gameObject().path() + ":" + c->typeName() + "." + op.name;
    return op.name;
}

template <class F>
void Guarded(F&& f, const std::string& what) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(Str("Event call ", what, " failed: ", e.what()));
    } catch (...) {
        Log::Error(Str("Event call ", what, " failed"));
    }
}

}  // namespace

void EventList::Invoke() const {
    if (entries_.empty() && listeners_.empty()) return;
    // copies: a call may change this list (or destroy its owner)
    const auto entries = entries_;
    // Copies shared pointers, so a listener removed during the call stays alive and still runs
    // this time.
    const auto listeners = listeners_;
    for (auto& e : entries) {
        if (!e.enabled || !e.op) continue;
        // Looked up at its turn, so a target destroyed by an earlier entry is skipped.
        Object* target = e.target.get();
        if (!target) continue;
        // The description is built before the call runs, while the target surely still exists.
        Guarded([&] { e.op->call(*target, e.arg); }, Describe(*target, *e.op));
    }
    for (auto& l : listeners) {
        // Listeners without a life token, whose owner was not given as an Object, are always
        // called.
        if (l->life && !l->life->alive) continue;
        Guarded(l->fn, "listener");
    }
}

void EventList::AddEntry(Object* target, const reflect::OpInfo* op, reflect::Arg arg, bool enabled) {
    entries_.push_back({Ref<Object>(target), op, std::move(arg), enabled});
}

// An empty function is ignored. Duplicates are kept: added twice, a listener runs twice and needs
// two removals.
void EventList::AddListener(const void* owner, std::string name, std::function<void()> fn) {
    if (!fn) return;
    listeners_.push_back(std::make_shared<Listener>(Listener{owner, std::move(name), std::move(fn), nullptr}));
}

void EventList::AddListener(Object* owner, std::string name, std::function<void()> fn) {
    // The cast picks the other overload; without it this function would call itself forever.
    AddListener(static_cast<const void*>(owner), std::move(name), std::move(fn));
    if (owner && !listeners_.empty() && listeners_.back()->owner == owner) listeners_.back()->life = owner->life();
}

bool EventList::RemoveListener(const void* owner, const std::string& name) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if ((*it)->owner == owner && (*it)->name == name) {
            listeners_.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace engine
