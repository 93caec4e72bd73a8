#include "engine/timeline/timeline_signals.h"

namespace engine {

void TimelineSignals::OnSignal(const std::string& name, const reflect::Arg&) {
    // a reaction may add reactions or destroy this object: walk copies of what stood at the start
    std::vector<EventList> due;
    for (auto& r : reactions)
        if (r.signal == name) due.push_back(r.reaction);
    for (auto& e : due) e.Invoke();
}

EventList& TimelineSignals::ReactionTo(const std::string& name) {
    for (auto& r : reactions)
        if (r.signal == name) return r.reaction;
    reactions.push_back({name, {}});
    return reactions.back().reaction;
}

}  // namespace engine
