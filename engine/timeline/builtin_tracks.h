#pragma once
// The built-in track kinds: Activation, Animation, Signal, Audio.
#include <string>

#include "engine/reflect/registry.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {

enum class PostPlayback { Active, Inactive, Revert, LeaveAsIs };

// Signals reach components of the bound object that implement this, and any of their registered
// operations named like the signal.
class SignalReceiver {
public:
    virtual ~SignalReceiver() = default;
    virtual void OnSignal(const std::string& name, const reflect::Arg& arg) = 0;
};

// An audio source a timeline can play through.
class TimelineAudioOutput {
public:
    virtual ~TimelineAudioOutput() = default;
    virtual void PlayFromTimeline(const std::string& clip, float volume, double offset) = 0;
    virtual void StopFromTimeline() = 0;
};

void AddBuiltinTrackKinds(TrackKinds& kinds);

}  // namespace engine
