/*
 * Implements what a component does through its GameObject and World: forwarding accessors, the
 * enabled switch, routines and delayed calls. Delayed calls sit in one list in the World and are
 * picked out here by owner, while routines are started by the World and their records kept here.
 * gameObject_ is set only when the component is attached, so none of this can be used in a
 * component's constructor.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

namespace {
// Keeps the text after the last "::", so engine::OrbitCamera becomes OrbitCamera. If demangling
// fails, the raw name is used.
std::string Demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    // The demangler allocates its result with malloc, so it is released with free, which also
    // accepts null.
    std::free(d);
    const size_t colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}
// One name per C++ type; looked up only on cold paths (messages, reflection), so components stay small.
std::unordered_map<std::type_index, std::string>& TypeNames() {
    // Never deleted, so names can still be looked up while static objects are being destroyed at
    // exit.
    static auto* names = new std::unordered_map<std::type_index, std::string>();
    return *names;
}
}  // namespace

// Assigns rather than inserts, so a registered name replaces one that typeName() has already
// cached.
void Component::NameType(const std::type_info& type, const std::string& name) { TypeNames()[type] = name; }

const std::string& Component::typeName() const {
    auto& names = TypeNames();
    // typeid on *this gives the most derived type, not Component. The reference returned below
    // stays valid as the map grows, because a rehash does not move its elements.
    const std::type_index key(typeid(*this));
    auto it = names.find(key);
    if (it == names.end()) it = names.emplace(key, Demangle(key.name())).first;
    return it->second;
}

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Set before the World is told, so code run by the activation sees the new value and a
    // repeated call returns at once.
    enabled_ = on;
    if (on) {
        world().ActivateComponent(this);
    } else {
        world().DeactivateComponent(this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Tests the object, not enabled_, so a disabled component on an active object passes.
    if (!gameObject_->activeInHierarchy() || !IsAlive()) {
        Log::Warning(Str("Routine not started: ", gameObject_->path(), " is inactive"));
        return {};
    }
    auto rec = world().routines().Start(std::move(routine), gameObject_->path() + " (" + typeName() + ")");
    if (!rec) return {};
    // drop records of routines that already ended, so a long-lived component does not accumulate them
    if (!routines_) routines_ = std::make_unique<std::vector<std::shared_ptr<RoutineRecord>>>();
    std::erase_if(*routines_, [](auto& r) { return !r->alive; });
    routines_->push_back(rec);
    return RoutineHandle(rec);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (auto rec = handle.lock()) world().routines().Kill(rec);
}

void Component::StopAllRoutines() { world().KillRoutines(this); }

// A repeat rate of 0 makes it a single call.
void Component::Invoke(const std::string& opName, float delay) { world().AddInvoke(this, opName, delay, 0); }

void Component::InvokeRepeating(const std::string& opName, float delay, float repeatRate) {
    world().AddInvoke(this, opName, delay, repeatRate);
}

void Component::CancelInvoke() {
    std::erase_if(world().invokes_, [&](auto& e) { return e.owner == this; });
}

void Component::CancelInvoke(const std::string& opName) {
    std::erase_if(world().invokes_, [&](auto& e) { return e.owner == this && e.name == opName; });
}

bool Component::IsInvoking(const std::string& opName) const {
    // An entry whose life token is dead does not count as pending.
    for (auto& e : world().invokes_)
        if (e.owner == this && e.name == opName && e.life->alive) return true;
    return false;
}

}  // namespace engine
