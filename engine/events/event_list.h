#pragma once
// An authored, ordered list of calls plus listeners added in code. Every On.../...Event(s) field
// of the game is one of these; levels are chains of them.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/registry.h"

namespace engine {

class EventList {
public:
    // One authored call: an operation of the target (a component or an object) with a fixed argument.
    struct Entry {
        Ref<Object> target;
        const reflect::OpInfo* op = nullptr;
        reflect::Arg arg;
        bool enabled = true;
    };

    // Enabled authored entries in authored order, skipping targets that are gone; then listeners in the
    // order added. Both are walked as they stood when the call began. A call that throws is logged
    // and the rest still run.
    void Invoke() const;

    void AddEntry(Object* target, const reflect::OpInfo* op, reflect::Arg arg = {}, bool enabled = true);
    const std::vector<Entry>& entries() const { return entries_; }
    void SetEntryEnabled(size_t i, bool on) {
        if (i < entries_.size()) entries_[i].enabled = on;
    }
    // Replaces the authored entries; listeners stay.
    void SetEntries(std::vector<Entry> e) { entries_ = std::move(e); }

    // A listener is known by (owner, name); an owner that is an Object and has been destroyed is skipped.
    void AddListener(const void* owner, std::string name, std::function<void()> fn);
    void AddListener(Object* owner, std::string name, std::function<void()> fn);
    // An anonymous listener: only RemoveAllListeners takes it away.
    void AddListener(std::function<void()> fn) { AddListener(static_cast<const void*>(nullptr), "", std::move(fn)); }
    template <class C, class R>
    void AddListener(C* owner, R (C::*fn)()) {
        AddListener(owner, MemberKey(fn), [owner, fn] { (owner->*fn)(); });
    }
    // Removes the first listener equal to (owner, name or member); false when there was none.
    bool RemoveListener(const void* owner, const std::string& name);
    template <class C, class R>
    bool RemoveListener(C* owner, R (C::*fn)()) {
        return RemoveListener(owner, MemberKey(fn));
    }
    // Listeners only: the authored entries are part of the scene.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return entries_.empty() && listeners_.empty(); }

private:
    struct Listener {
        const void* owner;
        std::string name;
        std::function<void()> fn;
        std::shared_ptr<LifeToken> life;  // set when the owner is an Object
    };
    template <class M>
    static std::string MemberKey(M fn) {
        // member pointers have no name; their bytes and type identify them
        std::string key = "\x01";
        key += typeid(M).name();
        key.append(reinterpret_cast<const char*>(&fn), sizeof(fn));
        return key;
    }

    std::vector<Entry> entries_;
    std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace engine

namespace engine::reflect {

// Authored as [{"target": "#id" or "#id:Type", "op": "Name", "arg": value, "enabled": true}, ...].
// The op is looked up on the target's registered type and the arg checked against it at load.
template <>
struct FieldCodec<EventList> {
    static void Read(EventList& out, const Json& j, ReadContext& ctx);
    static std::string Kind() { return "events"; }
};

}  // namespace engine::reflect
