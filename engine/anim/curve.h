#pragma once
// Authored value shapes shared by components: a float curve over time and a colour ramp.
#include <vector>

#include "engine/core/color.h"
#include "engine/reflect/field_codec.h"

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

enum class CurveWrap { Clamp, Loop, PingPong };

// Cubic Hermite segments between keys; before the first and after the last key the wrap mode decides.
class AnimationCurve {
public:
    std::vector<CurveKey> keys;
    CurveWrap preWrap = CurveWrap::Clamp, postWrap = CurveWrap::Clamp;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> k) : keys(std::move(k)) { Sort(); }
    static AnimationCurve Constant(float t0, float t1, float v);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // An empty curve evaluates to 0, a single key to its value.
    float Evaluate(float t) const;
    void AddKey(CurveKey k);
    void Sort();
    float length() const { return keys.empty() ? 0 : keys.back().time - keys.front().time; }
};

struct GradientColorKey {
    Color color;
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

// Colour keys and alpha keys blended separately, as the authoring tools show them.
class Gradient {
public:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    bool fixed = false;  // step to the next key instead of blending

    Color Evaluate(float t) const;
};

}  // namespace engine

namespace engine::reflect {

// "[i]" for error paths (built by appending: gcc 12 misreads the concatenation at -O3).
inline std::string IndexPath(size_t i) {
    std::string s(1, '[');
    s += std::to_string(i);
    s += ']';
    return s;
}

// [[t, v], [t, v, in, out], ...] or {"keys": [...] or [{"time", "value", "inTangent", "outTangent"}],
// "preWrap", "postWrap"}. Two-number keys get tangents that make a smooth curve.
template <>
struct FieldCodec<AnimationCurve> {
    static void Read(AnimationCurve& out, const Json& j, ReadContext& ctx);
    static std::string Kind() { return "curve"; }
};
// {"colorKeys": [{"color": ..., "time": t}], "alphaKeys": [{"alpha": a, "time": t}], "fixed": false}
// or a short list [[t, color], ...] whose alpha comes from the colours.
template <>
struct FieldCodec<Gradient> {
    static void Read(Gradient& out, const Json& j, ReadContext& ctx);
    static std::string Kind() { return "gradient"; }
};

}  // namespace engine::reflect
