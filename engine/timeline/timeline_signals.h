#pragma once
// Authored reactions to a timeline's signals: put it on the object a signal track is bound to, and
// each signal runs the event lists listed under its name.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/events/event_list.h"
#include "engine/timeline/builtin_tracks.h"

namespace engine {

struct SignalReaction {
    std::string signal;
    EventList reaction;
};

class TimelineSignals : public Component, public SignalReceiver {
public:
    std::vector<SignalReaction> reactions;

    // Every reaction named like the signal, in authored order; a signal nobody reacts to is ignored.
    void OnSignal(const std::string& name, const reflect::Arg& arg) override;
    // The same by hand (scripts, event lists).
    void Fire(const std::string& name) { OnSignal(name, {}); }

    // For code: the reaction list for a signal, made when missing.
    EventList& ReactionTo(const std::string& name);
};

}  // namespace engine
