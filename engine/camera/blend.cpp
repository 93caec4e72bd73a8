/*
 * Turns normalised blend time into the weight of the incoming camera. A definition passes its
 * style and curve to BlendWeight, which clamps the time before choosing a constant, a Hermite
 * ease, a straight line or the custom keys.
 */
#include "engine/camera/blend.h"

#include <algorithm>

namespace engine {

float BlendCurve::Evaluate(float t) const {
    if (keys.empty()) return t;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        // Keys must be in ascending time: t is already past key i - 1 here. Keys (0.5, 0.8) and
        // (1, 1) give 0.9 at t 0.75.
        if (t <= b.time) {
            const float span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

// Cubic Hermite from 0 to 1 with start and end slopes m0 and m1.
static float Hermite(float t, float m0, float m1) {
    const float t2 = t * t, t3 = t2 * t;
    return (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) + (t3 - t2) * m1;
}

float BlendWeight(BlendStyle style, float t, const BlendCurve* curve) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (style) {
        case BlendStyle::Cut: return 1;
        case BlendStyle::EaseInOut: return Hermite(t, 0, 0);
        case BlendStyle::EaseIn: return Hermite(t, 0, 1);
        case BlendStyle::EaseOut: return Hermite(t, 1, 0);
        // An end slope of 2 reduces the cubic to t * t, so t 0.5 weighs 0.25; HardOut mirrors this
        // and weighs 0.75.
        case BlendStyle::HardIn: return Hermite(t, 0, 2);
        case BlendStyle::HardOut: return Hermite(t, 2, 0);
        case BlendStyle::Linear: return t;
        // Custom keys may go beyond 0..1, so the result is clamped as well as the time.
        case BlendStyle::Custom: return std::clamp(curve ? curve->Evaluate(t) : t, 0.0f, 1.0f);
    }
    return t;
}

float BlendDefinition::Weight(float t) const { return BlendWeight(style, t, &customCurve); }

}  // namespace engine
