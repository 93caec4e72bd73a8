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

    // As Walk, but an exception out of f(c) goes to onError(c) and the walk goes on with the next
    // component. The try block spans the whole loop, so the common case pays nothing per call.
    template <class F, class E>
    void WalkGuarded(F&& f, E&& onError) {
        if (walking_ == 0 && holes_) Compact();
        const size_t n = items_.size();
        ++walking_;
        struct Done {
            CallbackList& l;
            ~Done() {
                if (--l.walking_ == 0 && l.holes_) l.Compact();
            }
        } done{*this};
        size_t i = 0;
        while (i < n) {
            try {
                for (; i < n; ++i)
                    if (Component* c = items_[i]) f(c);
            } catch (...) {
                onError(items_[i]);
                ++i;
            }
        }
    }

private:
    void Compact();
    std::vector<Component*> items_;
    int slot_;
    int walking_ = 0;
    size_t holes_ = 0;
};

}  // namespace engine
