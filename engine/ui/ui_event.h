#pragma once
// Runtime listeners of a widget event (a click, a value change), called in the order added.
#include <functional>
#include <vector>

namespace engine {

template <class... A>
class UIEvent {
public:
    int AddListener(std::function<void(A...)> fn) {
        listeners_.push_back({++next_, std::move(fn)});
        return next_;
    }
    void RemoveListener(int handle) {
        std::erase_if(listeners_, [&](const Entry& e) { return e.handle == handle; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // A copy is walked: a listener may add or remove listeners.
    void Invoke(A... a) const {
        auto copy = listeners_;
        for (auto& e : copy) e.fn(a...);
    }

private:
    struct Entry {
        int handle;
        std::function<void(A...)> fn;
    };
    std::vector<Entry> listeners_;
    int next_ = 0;
};

}  // namespace engine
