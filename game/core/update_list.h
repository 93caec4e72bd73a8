#pragma once
// The game manager's callback lists: ordered (target, operation) pairs, the same pair allowed more
// than once. An empty list is no list at all. A walk uses the list as it stood when it began: entries
// added during it wait for the next walk, and entries removed during it are still called in this walk
// if their turn had not come (unlike the engine's own lists, which skip them).
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace game {

struct BoundCallback {
    using Thunk = void (*)(engine::Object&);

    engine::Object* target = nullptr;  // identity for equality, even after the target dies
    engine::Ref<engine::Object> live;  // the call is skipped once the target is destroyed
    Thunk op = nullptr;

    // Binds a member function taking nothing: BoundCallback::Bind<&UIManager::TickUpdate>(this).
    template <auto Member, class T>
    static BoundCallback Bind(T* self) {
        return {self, engine::Ref<engine::Object>(self), &Call<T, Member>};
    }
    bool operator==(const BoundCallback& o) const { return target == o.target && op == o.op; }
    void operator()() const {
        if (auto* t = live.get()) op(*t);
    }

private:
    template <class T, auto Member>
    static void Call(engine::Object& o) {
        (static_cast<T&>(o).*Member)();
    }
};

class UpdateList {
public:
    // Appends at the end.
    void Add(const BoundCallback& cb);
    // Removes the last entry equal to cb; false (and no change) when there is none. The list becomes
    // no list when its last entry goes.
    bool Remove(const BoundCallback& cb);
    // Calls every entry of the list as it stands now, in order.
    void Invoke() const;
    // An absent list: no entry was ever added, or all were removed.
    bool isNull() const { return items_ == nullptr; }
    size_t size() const { return items_ ? items_->size() : 0; }
    size_t Count(const BoundCallback& cb) const;

private:
    using Items = std::vector<BoundCallback>;
    // Copy on write: a walk holds its own reference, so changes during it go to a fresh vector.
    Items& Writable();
    std::shared_ptr<Items> items_;
};

// The three list kinds of the dispatch.
using m_InitAll = UpdateList;
using TickUpdate = UpdateList;
using FixedTickUpdate = UpdateList;

}  // namespace game
