// gcc 12 at -O3 misreports string concatenations in the registry templates as overlapping copies
#pragma GCC diagnostic ignored "-Wrestrict"
#include "engine/timeline/register.h"

#include "engine/reflect/registry.h"
#include "engine/timeline/builtin_tracks.h"
#include "engine/timeline/director.h"
#include "engine/timeline/timeline_signals.h"

namespace engine {

// The loader lambda passes no table to LoadTimeline, so assets are read with the kinds in
// TrackKinds::Default().
void RegisterTimelineTypes(reflect::Registry& r) {
    auto& kinds = TrackKinds::Default();
    // The default table outlives any one registry and its Add throws on a duplicate name, so a
    // second call must not add the built-ins again. Activation stands for the whole set here: a
    // custom kind registered earlier under that name would keep them all out.
    if (!kinds.Find("Activation")) AddBuiltinTrackKinds(kinds);
    r.asset<TimelineAsset>("TimelineAsset", [](const reflect::Json& j, reflect::ReadContext& ctx) {
        return reflect::LoadTimeline(j, ctx);
    });
    r.enumeration<DirectorWrap>("DirectorWrap",
                                {{"None", DirectorWrap::None}, {"Hold", DirectorWrap::Hold}, {"Loop", DirectorWrap::Loop}});
    r.record<DirectorBinding>("DirectorBinding")
        .field("stream", &DirectorBinding::stream)
        .field("object", &DirectorBinding::object);
    // Play is overloaded, so a lambda picks the version without arguments. SetTime is wrapped to
    // take a float, which widens to the double the director keeps.
    r.type<Director>("Director")
        .field("playableAsset", &Director::playableAsset)
        .field("playOnAwake", &Director::playOnAwake)
        .field("extrapolationMode", &Director::extrapolationMode)
        .field("bindings", &Director::bindings)
        .opFn("Play", [](Director& d) { d.Play(); })
        .op("Stop", &Director::Stop)
        .op("Pause", &Director::Pause)
        .op("Resume", &Director::Resume)
        .opFn<float>("SetTime", [](Director& d, float t) { d.SetTime(t); });
    r.record<SignalReaction>("SignalReaction")
        .field("signal", &SignalReaction::signal)
        .field("reaction", &SignalReaction::reaction);
    r.type<TimelineSignals>("TimelineSignals")
        .field("reactions", &TimelineSignals::reactions)
        .op("FireSignal", &TimelineSignals::Fire);
}

}  // namespace engine
