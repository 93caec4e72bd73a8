/*
 * Evaluates authored curves and colour ramps, and fills both from JSON. Evaluation relies on keys
 * being in time order and doesn't check it, so the curve constructor, AddKey and the two readers
 * sort; code that edits the public key vectors directly has to restore that order itself. Reading
 * a curve runs in a fixed sequence: parse the keys, sort them together with their tangent flags,
 * then derive missing tangents from the sorted neighbours. Problems are reported through ctx, and
 * a key entry of the wrong shape is dropped while the others are kept.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) { return AnimationCurve({{t0, v}, {t1, v}}); }

// Both tangents equal the chord slope, which makes the Hermite segment a straight line: (0, 0) to
// (2, 6) gets slope 3 and evaluates to 3 at t = 1. Equal times would divide by zero, so the slope
// falls back to 0.
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

// Zero tangents at both ends give the smoothstep shape: from (0, 0) to (1, 1), t = 0.25 yields
// 0.15625 and t = 0.5 yields 0.5.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(CurveKey k) {
    keys.push_back(k);
    Sort();
}

// The sort is stable, so keys sharing a time keep their insertion order. Evaluate depends on that
// order at a jump, where the last key of the group supplies the value.
void AnimationCurve::Sort() {
    std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

// Maps a time outside [t0, t1] back into it. With a range of 0 to 2, t = 5 becomes 1 under both
// Loop (5 mod 2) and PingPong (5 mod 4), while t = 3.5 becomes 1.5 under Loop but 0.5 under
// PingPong, which runs backwards in the second half of its doubled period.
static float Wrap(float t, float t0, float t1, CurveWrap mode) {
    const float len = t1 - t0;
    // A range of zero length also takes this exit, because fmod by zero would give NaN.
    if (len <= 0 || mode == CurveWrap::Clamp) return std::clamp(t, t0, t1);
    float u = std::fmod(t - t0, mode == CurveWrap::Loop ? len : 2 * len);
    // fmod keeps the sign of its first argument, so times before t0 need one period added: -0.5 in
    // a loop of length 2 becomes 1.5.
    if (u < 0) u += mode == CurveWrap::Loop ? len : 2 * len;
    if (mode == CurveWrap::PingPong && u > len) u = 2 * len - u;
    return t0 + u;
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1) return keys[0].value;
    const float t0 = keys.front().time, t1 = keys.back().time;
    // The comparisons are strict, so t exactly at the last key isn't wrapped; a looping curve
    // still returns its end value there and restarts just after it.
    if (t < t0) t = Wrap(t, t0, t1, preWrap);
    else if (t > t1) t = Wrap(t, t0, t1, postWrap);
    // Finds the first key strictly later than t, so the key before it starts the segment. When
    // several keys share time t, the last of them is chosen.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    if (it == keys.begin()) return keys.front().value;
    if (it == keys.end()) return keys.back().value;
    const CurveKey& a = *(it - 1);
    const CurveKey& b = *it;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped key
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, so each is multiplied by dt
    // to fit the segment's length.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Samples colour and alpha independently, since their keys may differ in number and times. A
// missing colour list leaves white's red, green and blue, and a missing alpha list leaves white's
// alpha. Times outside the keys take the nearest end key.
Color Gradient::Evaluate(float t) const {
    Color c = Color::White();
    auto sample = [&](const auto& ks, auto get, auto lerp) {
        using V = decltype(get(ks[0]));
        if (t <= ks.front().time) return get(ks.front());
        for (size_t i = 1; i < ks.size(); ++i) {
            if (t <= ks[i].time) {
                // In fixed mode a key covers the span leading up to it: with keys at 0, 0.5 and 1,
                // t = 0.2 returns the key at 0.5.
                if (fixed) return get(ks[i]);
                const float span = ks[i].time - ks[i - 1].time;
                const float u = span > 0 ? (t - ks[i - 1].time) / span : 1;
                // The conversion to V keeps every return in this generic lambda the same type,
                // which its deduced return type requires.
                return V(lerp(get(ks[i - 1]), get(ks[i]), u));
            }
        }
        return get(ks.back());
    };
    if (!colorKeys.empty()) {
        Color k = sample(
            colorKeys, [](const GradientColorKey& k) { return k.color; },
            [](const Color& a, const Color& b, float u) { return Color::Lerp(a, b, u); });
        c.r = k.r, c.g = k.g, c.b = k.b;
    }
    if (!alphaKeys.empty()) {
        c.a = sample(
            alphaKeys, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float u) { return a + (b - a) * u; });
    }
    return c;
}

}  // namespace engine

namespace engine::reflect {

// Fills in tangents for keys whose flag in given is false. keys must already be sorted and given
// must run parallel to it. An inner key takes the slope between its two neighbours: (0, 0), (1,
// 2), (4, 6) gives the middle key 6 / 4 = 1.5.
static void AutoTangents(std::vector<CurveKey>& keys, const std::vector<bool>& given) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (given[i]) continue;
        // Catmull-Rom style slope; end keys flat so eased curves stay inside their range
        float s = 0;
        if (i > 0 && i + 1 < keys.size()) {
            const float dt = keys[i + 1].time - keys[i - 1].time;
            s = dt > 0 ? (keys[i + 1].value - keys[i - 1].value) / dt : 0;
        }
        keys[i].inTangent = keys[i].outTangent = s;
    }
}

// On an unrecognised value the error is reported and out keeps its previous mode.
static bool ReadWrap(CurveWrap& out, const Json& j, ReadContext& ctx) {
    static const std::pair<const char*, CurveWrap> names[] = {
        {"Clamp", CurveWrap::Clamp}, {"Loop", CurveWrap::Loop}, {"PingPong", CurveWrap::PingPong}};
    if (j.is_string())
        for (auto& [n, v] : names)
            if (j.get<std::string>() == n) {
                out = v;
                return true;
            }
    ctx.Error("expected Clamp, Loop or PingPong, got " + DescribeJson(j));
    return false;
}

// A plain list leaves the wrap modes of out as they were. If the key list is missing or isn't a
// list, out.keys is left unchanged, though wrap modes read before that point stay applied.
void FieldCodec<AnimationCurve>::Read(AnimationCurve& out, const Json& j, ReadContext& ctx) {
    const Json* keysJson = &j;
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            PathScope p(ctx, std::string(".") + k);
            if (k == "preWrap") ReadWrap(out.preWrap, v, ctx);
            else if (k == "postWrap") ReadWrap(out.postWrap, v, ctx);
            else if (k != "keys") ctx.Error("unknown field \"" + k + "\" of curve");
        }
        if (!j.contains("keys")) {
            ctx.Error("a curve needs \"keys\"");
            return;
        }
        keysJson = &j["keys"];
    }
    if (!keysJson->is_array()) {
        ctx.Error("expected a list of curve keys, got " + DescribeJson(*keysJson));
        return;
    }
    std::vector<CurveKey> keys;
    std::vector<bool> given;
    for (size_t i = 0; i < keysJson->size(); ++i) {
        PathScope p(ctx, IndexPath(i));
        const Json& k = (*keysJson)[i];
        CurveKey key;
        bool tangents = false;
        if (k.is_array()) {
            if ((k.size() != 2 && k.size() != 4) || !std::all_of(k.begin(), k.end(), [](auto& n) { return n.is_number(); })) {
                ctx.Error("a key is [time, value] or [time, value, inTangent, outTangent]");
                continue;
            }
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
            if (k.size() == 4) key.inTangent = k[2].get<float>(), key.outTangent = k[3].get<float>(), tangents = true;
        } else if (k.is_object()) {
            for (auto& [n, v] : k.items()) {
                PathScope f(ctx, std::string(".") + n);
                float* slot = n == "time" ? &key.time : n == "value" ? &key.value
                            : n == "inTangent" ? &key.inTangent : n == "outTangent" ? &key.outTangent : nullptr;
                if (!slot) {
                    ctx.Error("unknown field \"" + n + "\" of a curve key");
                    continue;
                }
                FieldCodec<float>::Read(*slot, v, ctx);
                // Naming either tangent marks the key as authored, so the one left out stays 0
                // instead of being derived.
                if (slot == &key.inTangent || slot == &key.outTangent) tangents = true;
            }
        } else {
            ctx.Error("expected a curve key, got " + DescribeJson(k));
            continue;
        }
        keys.push_back(key);
        given.push_back(tangents);
    }
    // sort keys and their flags together
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting indices lets one permutation reorder both vectors; sorting keys alone would attach
    // the flags to the wrong keys.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
    std::vector<CurveKey> sk;
    std::vector<bool> sg;
    for (size_t i : order) sk.push_back(keys[i]), sg.push_back(given[i]);
    // This has to follow the sort, because slopes come from neighbours in time, not neighbours in
    // the file.
    AutoTangents(sk, sg);
    out.keys = std::move(sk);
}

// Replaces both key lists, but fixed changes only when the object form names it. Input that is
// neither a list nor an object leaves the gradient without keys, which evaluates to white.
void FieldCodec<Gradient>::Read(Gradient& out, const Json& j, ReadContext& ctx) {
    out.colorKeys.clear();
    out.alphaKeys.clear();
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope p(ctx, IndexPath(i));
            const Json& k = j[i];
            if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
                ctx.Error("a gradient key is [time, colour]");
                continue;
            }
            GradientColorKey ck;
            ck.time = k[0].get<float>();
            FieldCodec<Color>::Read(ck.color, k[1], ctx);
            out.colorKeys.push_back(ck);
            // The short form yields one alpha key per colour key at the same time, so transparency
            // follows the colours.
            out.alphaKeys.push_back({ck.color.a, ck.time});
        }
    } else if (j.is_object()) {
        for (auto& [n, v] : j.items()) {
            PathScope p(ctx, std::string(".") + n);
            if (n == "fixed") {
                FieldCodec<bool>::Read(out.fixed, v, ctx);
            } else if ((n == "colorKeys" || n == "alphaKeys") && v.is_array()) {
                for (size_t i = 0; i < v.size(); ++i) {
                    PathScope q(ctx, IndexPath(i));
                    const Json& k = v[i];
                    if (!k.is_object()) {
                        ctx.Error("expected a gradient key, got " + DescribeJson(k));
                        continue;
                    }
                    // Omitted members fall back to defaults: time 0, colour white, alpha 1.
                    float time = 0;
                    if (k.contains("time")) FieldCodec<float>::Read(time, k["time"], ctx);
                    if (n == "colorKeys") {
                        GradientColorKey ck{Color::White(), time};
                        if (k.contains("color")) FieldCodec<Color>::Read(ck.color, k["color"], ctx);
                        out.colorKeys.push_back(ck);
                    } else {
                        GradientAlphaKey ak{1, time};
                        if (k.contains("alpha")) FieldCodec<float>::Read(ak.alpha, k["alpha"], ctx);
                        out.alphaKeys.push_back(ak);
                    }
                }
            } else {
                ctx.Error("unknown field \"" + n + "\" of gradient");
            }
        }
    } else {
        ctx.Error("expected a gradient, got " + DescribeJson(j));
        return;
    }
    std::stable_sort(out.colorKeys.begin(), out.colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(out.alphaKeys.begin(), out.alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

}  // namespace engine::reflect
