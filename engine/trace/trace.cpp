/*
 * Builds one JSON object per event, writes it as a line if there is a stream, then passes it to
 * the listeners.
 */
#include "engine/trace/trace.h"

namespace engine {

void Trace::Emit(const std::string& kind, const Fields& fields) {
    if (emitting_) return;  // a listener's own log line must not recurse into the trace
    emitting_ = true;
    Fields e = Fields::object();
    e["frame"] = world_.time().frameCount();
    e["t"] = world_.time().unscaledTime();
    e["kind"] = kind;
    // Copied last, so a field named frame, t or kind replaces the common value.
    for (auto& [k, v] : fields.items()) e[k] = v;
    ++emitted_;
    if (out_) {
        *out_ << e.dump() << '\n';
        out_->flush();
    }
    // Walking a copy lets a listener add or remove listeners; the change counts from the next
    // event.
    auto listeners = listeners_;
    for (auto& [id, l] : listeners) l(e);
    emitting_ = false;
}

int Trace::AddListener(Listener l) {
    listeners_.emplace_back(nextListener_, std::move(l));
    return nextListener_++;
}

void Trace::RemoveListener(int id) {
    std::erase_if(listeners_, [&](auto& p) { return p.first == id; });
}

}  // namespace engine
