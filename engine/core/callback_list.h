#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// A per-callback list of components. A walk uses the list as it stood when the walk began:
// a component added during the walk is first called by the next walk; one removed during the walk
// before its turn is skipped (its slot is emptied) and never called again.
class CallbackList {
public:
    explicit CallbackList(int slot) : slot_(slot) {}

    void Add(Component* c);
    void Remove(Component* c);
    size_t size() const { return items_.size() - holes_; }

    template <class F>
    void Walk(F&& f) {
        if (walking_ == 0 && holes_) Compact();
        const size_t n = items_.size();
        ++walking_;
        struct Done {
            CallbackList& l;
            ~Done() {
                if (--l.walking_ == 0 && l.holes_) l.Compact();
            }
        } done{*this};
        for (size_t i = 0; i < n; ++i)
            if (Component* c = items_[i]) f(c);
    }

private:
    void Compact();
    std::vector<Component*> items_;
    int slot_;
    int walking_ = 0;
    size_t holes_ = 0;
};

}  // namespace engine
