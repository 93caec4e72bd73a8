#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine::platform {

// Callbacks keyed by id, called in the order added; how services tell the trace what happened.
template <class... A>
class Listeners {
public:
    using Fn = std::function<void(A...)>;
    int Add(Fn fn) {
        items_.emplace_back(++next_, std::move(fn));
        return next_;
    }
    void Remove(int id) {
        std::erase_if(items_, [&](const auto& p) { return p.first == id; });
    }
    void Call(const A&... a) const {
        auto copy = items_;  // a listener may remove itself
        for (auto& [id, fn] : copy) fn(a...);
    }
    bool empty() const { return items_.empty(); }

private:
    std::vector<std::pair<int, Fn>> items_;
    int next_ = 0;
};

}  // namespace engine::platform
