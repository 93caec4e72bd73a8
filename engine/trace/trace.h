#pragma once
// The event trace: JSON lines of what a tester wants to see (scene loads, screen views, preference
// writes, log lines, ads, links, dialogs, dumps, marks). Each line carries frame, t (unscaled game
// seconds) and kind, then the kind's own fields.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

class Trace : public Service {
public:
    using Fields = nlohmann::ordered_json;
    using Listener = std::function<void(const Fields& event)>;

    // out may be null: events still reach listeners (wait-for-trace) but are not written.
    Trace(World& world, std::ostream* out) : world_(world), out_(out) {}

    void Emit(const std::string& kind, const Fields& fields = Fields::object());
    int AddListener(Listener l);
    void RemoveListener(int id);
    size_t emitted() const { return emitted_; }

private:
    World& world_;
    std::ostream* out_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
    size_t emitted_ = 0;
    bool emitting_ = false;
};

}  // namespace engine
