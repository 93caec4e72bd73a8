#pragma once
// Timeline assets: tracks of clips on a time axis. Clip weights ease in and out and cross-fade where
// clips of one track overlap.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/asset.h"
#include "engine/reflect/read_context.h"

namespace engine {

class Director;
class Object;

// The values one clip contributes; the mixer of its track reads them. Each playing director gets its own copy.
class ClipBehaviour {
public:
    virtual ~ClipBehaviour() = default;
    virtual std::shared_ptr<ClipBehaviour> Clone() const = 0;
    // Scene references authored by stream name are looked up in the director's binding table here.
    virtual void Resolve(Director&) {}
};

template <class T>
class ClipBehaviourOf : public ClipBehaviour {
public:
    std::shared_ptr<ClipBehaviour> Clone() const override { return std::make_shared<T>(static_cast<const T&>(*this)); }
};

struct TimelineClip {
    std::string name;
    double start = 0, duration = 1;
    double easeIn = 0, easeOut = 0;
    double blendIn = 0, blendOut = 0;  // worked out from overlaps with neighbouring clips
    std::shared_ptr<ClipBehaviour> behaviour;  // prototype

    double end() const { return start + duration; }
    // 0 outside, 1 inside, linear over the ease or blend at either end (a blend wins over an ease).
    float WeightAt(double t) const;
};

struct TrackAsset {
    std::string kind;  // "Activation", "Animation", "Signal", "Audio" or a registered custom kind
    std::string name;  // the stream name bindings are keyed by
    bool muted = false;
    std::vector<TimelineClip> clips;  // sorted by start
    std::shared_ptr<void> options;     // what the kind read from the track's own fields
    double markerEnd = 0;              // the latest marker (a signal) among the options; the duration covers it
};

class TimelineAsset : public Asset {
public:
    std::vector<TrackAsset> tracks;
    double duration = 0;  // the end of the last clip unless authored longer

    // Sorts the clips and works out blends and the duration (after building a timeline in code).
    void Finish();
};

struct MixerInput {
    const TimelineClip* clip;
    ClipBehaviour* behaviour;
    float weight;
    double localTime;  // seconds since the clip's start
};

struct FrameInfo {
    double time = 0, previousTime = 0;
    float deltaTime = 0;
    bool jumped = false;  // time was set rather than played through
};

// Applies a track's weighted clips to its bound object once per frame.
class TrackMixer {
public:
    virtual ~TrackMixer() = default;
    virtual void OnGraphStart(Director&) {}
    virtual void OnGraphStop(Director&) {}
    virtual void OnDestroy(Director&) {}
    // binding may be null: the track is not bound.
    virtual void ProcessFrame(Director&, Object* binding, const std::vector<MixerInput>& inputs, const FrameInfo& f) = 0;
};

// What a kind of track brings: how its clips and track options are read, and its mixer.
struct TrackKind {
    std::function<std::shared_ptr<ClipBehaviour>(const reflect::Json& clip, reflect::ReadContext&)> readClip;
    std::function<std::shared_ptr<void>(const reflect::Json& track, reflect::ReadContext&)> readOptions;  // optional
    std::vector<std::string> optionFields;  // track fields readOptions understands
    std::function<std::unique_ptr<TrackMixer>(const TrackAsset&)> makeMixer;
    // optional: the time of the track's last marker, for tracks whose content is not clips
    std::function<double(const TrackAsset&)> markerEnd;
};

class TrackKinds {
public:
    void Add(const std::string& name, TrackKind kind);
    const TrackKind* Find(const std::string& name) const;
    // The process-wide table filled by the registration lists.
    static TrackKinds& Default();

private:
    std::map<std::string, TrackKind> kinds_;
};

namespace reflect {
// {"duration"?, "tracks": [{"kind", "name", "muted"?, "clips": [{"start", "duration", "easeIn", "easeOut", ...}]}]}
std::shared_ptr<TimelineAsset> LoadTimeline(const Json& j, ReadContext& ctx, const TrackKinds& kinds = TrackKinds::Default());
}  // namespace reflect

}  // namespace engine
