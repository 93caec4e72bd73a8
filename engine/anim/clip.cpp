/*
 * Turns clip JSON into an AnimationClip and samples its keys at a given time. LoadClip walks the
 * fields, handing key lists to ReadKeys and event arguments to ReadArg. Keys and events are left
 * sorted by time, and SampleKeys relies on that order for its binary search. Bad input is reported
 * through the ReadContext and loading carries on with defaults or without the bad entry, so the
 * caller gets a clip object even after errors.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A looping clip wraps, so with length 2 a time of 5 gives 1, and exactly 2 gives 0. fmod keeps
// the sign of its input, so -0.5 stays -0.5 and needs the length added to become 1.5. A clip that
// doesn't loop holds its ends.
float AnimationClip::LocalTime(float seconds) const {
    if (length <= 0) return 0;
    if (!loop) return std::clamp(seconds, 0.0f, length);
    float t = std::fmod(seconds, length);
    return t < 0 ? t + length : t;
}

// The value at t between the two keys around it, held before the first key and after the last.
template <class K, class Blend>
static auto Sample(const std::vector<K>& keys, float t, Blend blend) {
    // The keys must not be empty, since front() is read at once. After these two checks t lies
    // strictly inside the key range, so the search below finds neither the first key nor the end.
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // the last key at or before t
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    // With keys at 0, 1 and 3 and t at 1.5, a is the key at 1, b the key at 3, and the blend
    // factor is 0.25. Where two keys share a time, the later one in the list becomes a, which
    // makes a clean step.
    const K& a = *(it - 1);
    const K& b = *it;
    const float span = b.time - a.time;
    return span > 0 ? blend(a.value, b.value, (t - a.time) / span) : b.value;
}

Vec3 SampleKeys(const std::vector<Vec3Key>& keys, float t) {
    return Sample(keys, t, [](const Vec3& a, const Vec3& b, float f) { return a + (b - a) * f; });
}

Quat SampleKeys(const std::vector<QuatKey>& keys, float t) {
    return Sample(keys, t, [](const Quat& a, const Quat& b, float f) { return Slerp(a, b, f); });
}

namespace reflect {

// Null counts as success and leaves the argument cleared. Integers are tested before numbers in
// general, because is_number is true for them too: 2 becomes an Int that also fills f with 2.0,
// while 2.5 becomes a Float.
bool ReadArg(Arg& out, const Json& j, ReadContext& ctx) {
    out = Arg{};
    if (j.is_null()) return true;
    if (j.is_boolean()) out.kind = ArgKind::Bool, out.b = j.get<bool>();
    else if (j.is_number_integer()) out.kind = ArgKind::Int, out.i = j.get<int>(), out.f = float(out.i);
    else if (j.is_number()) out.kind = ArgKind::Float, out.f = j.get<float>();
    else if (j.is_string()) out.kind = ArgKind::String, out.s = j.get<std::string>();
    else {
        ctx.Error("an event argument is a bool, number or string, got " + DescribeJson(j));
        return false;
    }
    return true;
}

template <class K, class V>
static void ReadKeys(std::vector<K>& out, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected a list of [time, value] keys, got " + DescribeJson(j));
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope p(ctx, IndexPath(i));
        const Json& k = j[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            ctx.Error("a key is [time, value]");
            continue;
        }
        K key{k[0].get<float>(), {}};
        FieldCodec<V>::Read(key.value, k[1], ctx);
        out.push_back(key);
    }
    // Sampling needs ascending times, whatever order the file uses. The stable sort keeps keys of
    // equal time in file order, so a step written as two keys goes the way it was written.
    std::stable_sort(out.begin(), out.end(), [](const K& a, const K& b) { return a.time < b.time; });
}

std::shared_ptr<AnimationClip> LoadClip(const Json& j, ReadContext& ctx) {
    auto c = std::make_shared<AnimationClip>();
    if (!j.is_object()) {
        ctx.Error("expected a clip, got " + DescribeJson(j));
        return c;
    }
    for (auto& [k, v] : j.items()) {
        PathScope p(ctx, k);
        if (k == "type") continue;
        if (k == "name") FieldCodec<std::string>::Read(c->name, v, ctx);
        else if (k == "length") {
            FieldCodec<float>::Read(c->length, v, ctx);
            // Written as a negated comparison so that NaN is caught along with zero and negative
            // lengths.
            if (!(c->length > 0)) ctx.Error("a clip's length must be above 0"), c->length = 1;
        } else if (k == "loop") FieldCodec<bool>::Read(c->loop, v, ctx);
        else if (k == "rootVelocity") FieldCodec<Vec3>::Read(c->rootVelocity, v, ctx);
        else if (k == "rootTurnSpeed") FieldCodec<float>::Read(c->rootTurnSpeed, v, ctx);
        else if (k == "rootSpeed") FieldCodec<AnimationCurve>::Read(c->rootSpeed, v, ctx);
        else if (k == "tracks") {
            if (!v.is_object()) {
                ctx.Error("expected {part: keys}, got " + DescribeJson(v));
                continue;
            }
            for (auto& [part, keys] : v.items()) {
                PathScope q(ctx, std::string(".") + part);
                ClipTrack t;
                t.part = part;
                if (!keys.is_object()) {
                    ctx.Error("expected {\"position\", \"rotation\"}, got " + DescribeJson(keys));
                    continue;
                }
                for (auto& [what, list] : keys.items()) {
                    PathScope r(ctx, std::string(".") + what);
                    if (what == "position") ReadKeys<Vec3Key, Vec3>(t.position, list, ctx);
                    else if (what == "rotation") ReadKeys<QuatKey, Quat>(t.rotation, list, ctx);
                    else ctx.Error("unknown field \"" + what + "\" of a clip track");
                }
                // A track kept here has at least one list filled, but the other may be empty, so
                // check each list before sampling it.
                if (!t.position.empty() || !t.rotation.empty()) c->tracks.push_back(std::move(t));
            }
        } else if (k == "events") {
            if (!v.is_array()) {
                ctx.Error("expected a list of events, got " + DescribeJson(v));
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                PathScope q(ctx, IndexPath(i));
                const Json& e = v[i];
                ClipEvent ev;
                if (!e.is_object() || !e.contains("function")) {
                    ctx.Error("an event is {\"time\", \"function\", \"arg\"}");
                    continue;
                }
                for (auto& [f, fv] : e.items()) {
                    PathScope r(ctx, std::string(".") + f);
                    if (f == "time") FieldCodec<float>::Read(ev.time, fv, ctx);
                    else if (f == "function") FieldCodec<std::string>::Read(ev.function, fv, ctx);
                    else if (f == "arg") ReadArg(ev.arg, fv, ctx);
                    else ctx.Error("unknown field \"" + f + "\" of an event");
                }
                if (ev.time < 0 || ev.time > 1) ctx.Error("an event's time is normalised, 0 to 1");
                // An event outside the range is reported but kept at the nearest end: 1.3 becomes
                // 1.
                ev.time = std::clamp(ev.time, 0.0f, 1.0f);
                c->events.push_back(std::move(ev));
            }
            std::stable_sort(c->events.begin(), c->events.end(),
                             [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        } else ctx.Error("unknown field \"" + k + "\" of a clip");
    }
    return c;
}

}  // namespace reflect
}  // namespace engine
