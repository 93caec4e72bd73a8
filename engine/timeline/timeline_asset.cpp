/*
 * Turns timeline JSON into a TimelineAsset and works out how strongly a clip counts at a given
 * time. LoadTimeline looks up each track's kind in a TrackKinds table, lets that kind read its own
 * options and clip fields, and ends with Finish, which sorts the clips and derives blends and
 * duration. WeightAt relies on those blends, so a timeline built in code needs Finish first, and
 * kinds must be registered before loading. Problems found in the JSON go to the ReadContext while
 * loading carries on with the rest.
 */
#include "engine/timeline/timeline_asset.h"

#include <algorithm>
#include <stdexcept>

#include "engine/anim/curve.h"
#include "engine/reflect/field_codec.h"

namespace engine {

// Both ends count as inside. A clip from 2 to 6 with an easeIn of 1 and no blend weighs 0 at 2,
// 0.25 at 2.25 and 1 from 3 on. Where the two ramps overlap, the lower one wins.
float TimelineClip::WeightAt(double t) const {
    if (t < start || t > end() || duration <= 0) return 0;
    const double in = blendIn > 0 ? blendIn : easeIn;
    const double out = blendOut > 0 ? blendOut : easeOut;
    double w = 1;
    if (in > 0 && t < start + in) w = (t - start) / in;
    if (out > 0 && t > end() - out) w = std::min(w, (end() - t) / out);
    return float(std::clamp(w, 0.0, 1.0));
}

void TimelineAsset::Finish() {
    double end = 0;
    for (auto& tr : tracks) {
        // The sort is stable, so clips with the same start keep their authored order.
        std::stable_sort(tr.clips.begin(), tr.clips.end(), [](auto& a, auto& b) { return a.start < b.start; });
        // Clearing the old blends first lets Finish run again after clips were moved apart.
        for (auto& c : tr.clips) c.blendIn = c.blendOut = 0;
        for (size_t i = 1; i < tr.clips.size(); ++i) {
            auto& a = tr.clips[i - 1];
            auto& b = tr.clips[i];
            // Only neighbours in start order are compared. Clips 0 to 3 and 2 to 5 overlap by 1,
            // so at 2.25 the first weighs 0.75 and the second 0.25.
            const double overlap = std::min(a.end(), b.end()) - b.start;
            if (overlap > 0) a.blendOut = b.blendIn = overlap;
        }
        for (auto& c : tr.clips) end = std::max(end, c.end());
        end = std::max(end, tr.markerEnd);
    }
    // An authored duration can only be extended, and calling Finish again never shortens it.
    duration = std::max(duration, end);
}

void TrackKinds::Add(const std::string& name, TrackKind kind) {
    if (kinds_.count(name)) throw std::logic_error("duplicate track kind \"" + name + "\"");
    kinds_[name] = std::move(kind);
}

// The pointer refers into a std::map, so adding further kinds leaves it valid.
const TrackKind* TrackKinds::Find(const std::string& name) const {
    auto it = kinds_.find(name);
    return it == kinds_.end() ? nullptr : &it->second;
}

TrackKinds& TrackKinds::Default() {
    // Allocated once and never deleted, so the table can still be used while other statics are
    // being destroyed.
    static TrackKinds* k = new TrackKinds();
    return *k;
}

namespace reflect {

// A negative time is reported and becomes 0. The path scope makes errors name the field.
static void ReadTime(double& out, const Json& v, const char* name, ReadContext& ctx) {
    PathScope p(ctx, std::string(".") + name);
    FieldCodec<double>::Read(out, v, ctx);
    if (out < 0) ctx.Error(std::string(name) + " cannot be negative"), out = 0;
}

// Without a list of tracks the result is an empty asset, not null. A track with no usable kind, or
// whose clips are not a list, is left out as a whole; a clip that is not an object is left out
// alone.
std::shared_ptr<TimelineAsset> LoadTimeline(const Json& j, ReadContext& ctx, const TrackKinds& kinds) {
    auto a = std::make_shared<TimelineAsset>();
    if (!j.is_object() || !j.contains("tracks") || !j["tracks"].is_array()) {
        ctx.Error("a timeline needs a list of \"tracks\"");
        return a;
    }
    for (auto& [k, v] : j.items()) {
        if (k == "duration") ReadTime(a->duration, v, "duration", ctx);
        else if (k != "type" && k != "tracks") {
            PathScope p(ctx, k);
            ctx.Error("unknown field \"" + k + "\" of a timeline");
        }
    }
    const Json& ts = j["tracks"];
    for (size_t i = 0; i < ts.size(); ++i) {
        PathScope p(ctx, "tracks" + IndexPath(i));
        const Json& tj = ts[i];
        if (!tj.is_object() || !tj.contains("kind") || !tj["kind"].is_string()) {
            ctx.Error("a track needs a \"kind\"");
            continue;
        }
        TrackAsset tr;
        tr.kind = tj["kind"].get<std::string>();
        const TrackKind* kind = kinds.Find(tr.kind);
        if (!kind) {
            ctx.Error("unknown track kind \"" + tr.kind + "\"");
            continue;
        }
        tr.name = tj.value("name", tr.kind);
        for (auto& [k, v] : tj.items()) {
            PathScope q(ctx, std::string(".") + k);
            if (k == "kind" || k == "name" || k == "clips") continue;
            if (k == "muted") FieldCodec<bool>::Read(tr.muted, v, ctx);
            else if (std::find(kind->optionFields.begin(), kind->optionFields.end(), k) == kind->optionFields.end())
                ctx.Error("unknown field \"" + k + "\" of a " + tr.kind + " track");
        }
        // Options come before markerEnd, which is handed the track with its options set but its
        // clips still unread.
        if (kind->readOptions) tr.options = kind->readOptions(tj, ctx);
        if (kind->markerEnd) tr.markerEnd = kind->markerEnd(tr);
        if (tj.contains("clips")) {
            const Json& cs = tj["clips"];
            if (!cs.is_array()) {
                ctx.Error("expected a list of clips");
                continue;
            }
            for (size_t c = 0; c < cs.size(); ++c) {
                PathScope q(ctx, ".clips" + IndexPath(c));
                const Json& cj = cs[c];
                if (!cj.is_object()) {
                    ctx.Error("expected a clip, got " + DescribeJson(cj));
                    continue;
                }
                TimelineClip clip;
                Json rest = Json::object();
                for (auto& [k, v] : cj.items()) {
                    if (k == "start") ReadTime(clip.start, v, "start", ctx);
                    else if (k == "duration") ReadTime(clip.duration, v, "duration", ctx);
                    else if (k == "easeIn") ReadTime(clip.easeIn, v, "easeIn", ctx);
                    else if (k == "easeOut") ReadTime(clip.easeOut, v, "easeOut", ctx);
                    else if (k == "name") FieldCodec<std::string>::Read(clip.name, v, ctx);
                    else rest[k] = v;
                }
                // Scales both eases to fit while keeping their ratio: 3 and 1 on a clip of 2 give
                // a factor of 0.5, so 1.5 and 0.5. The sum is above zero here because ReadTime
                // lets no negative duration through.
                if (clip.easeIn + clip.easeOut > clip.duration) {
                    ctx.Error("easeIn and easeOut are longer than the clip");
                    const double s = clip.duration / (clip.easeIn + clip.easeOut);
                    clip.easeIn *= s, clip.easeOut *= s;
                }
                // The kind sees only the fields not consumed above. If it has no clip reader, the
                // first leftover field is reported.
                if (kind->readClip) clip.behaviour = kind->readClip(rest, ctx);
                else if (!rest.empty()) ctx.Error("unknown field \"" + rest.begin().key() + "\" of a " + tr.kind + " clip");
                tr.clips.push_back(std::move(clip));
            }
        }
        a->tracks.push_back(std::move(tr));
    }
    a->Finish();
    return a;
}

}  // namespace reflect
}  // namespace engine
