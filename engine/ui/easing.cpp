/*
 * Maps linear progress to eased progress with one formula per curve. Evaluate clamps its input and
 * picks the formula; most InOut variants are put together by InOut from the matching In curve, and
 * the bounce curves share OutBounce.
 */
#include "engine/ui/easing.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas of the same steepness with their low points at 0, 0.75, 0.9375 and 0.984375, each
// shifted to its own centre. For t = 0.5 the second applies: t becomes about -0.045 and the result
// is 0.765625.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}
float InOut(float (*in)(float), float t) { return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; }
float Pow(float t, float p) { return std::pow(t, p); }
}  // namespace

float Evaluate(Ease e, float t) {
    // The circular curves need this, since a t above 1 would put a negative number under the
    // square root.
    t = std::clamp(t, 0.0f, 1.0f);
    const float c1 = 1.70158f, c3 = c1 + 1;
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return InOut([](float x) { return x * x; }, t);
    case Ease::InCubic: return Pow(t, 3);
    case Ease::OutCubic: return 1 - Pow(1 - t, 3);
    case Ease::InOutCubic: return InOut([](float x) { return x * x * x; }, t);
    case Ease::InQuart: return Pow(t, 4);
    case Ease::OutQuart: return 1 - Pow(1 - t, 4);
    case Ease::InOutQuart: return InOut([](float x) { return x * x * x * x; }, t);
    case Ease::InQuint: return Pow(t, 5);
    case Ease::OutQuint: return 1 - Pow(1 - t, 5);
    case Ease::InOutQuint: return InOut([](float x) { return x * x * x * x * x; }, t);
    // The power alone would give about 0.001 at 0, so the start is pinned to exactly 0; OutExpo
    // pins its end likewise.
    case Ease::InExpo: return t == 0 ? 0 : std::exp2(10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo: return InOut([](float x) { return x == 0 ? 0.0f : std::exp2(10 * x - 10); }, t);
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc: return InOut([](float x) { return 1 - std::sqrt(1 - x * x); }, t);
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    // Overshoots to about 1.1 near t = 0.58 before settling at 1.
    case Ease::OutBack: return 1 + c3 * Pow(t - 1, 3) + c1 * Pow(t - 1, 2);
    // The constants are written out because a lambda that captured c1 and c3 could not become the
    // plain function pointer InOut takes.
    case Ease::InOutBack: return InOut([](float x) { return 2.70158f * x * x * x - 1.70158f * x * x; }, t);
    case Ease::InElastic:
        return t == 0 || t == 1 ? t : -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
        return t == 0 || t == 1 ? t : std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic:
        return InOut([](float x) {
            return x == 0 || x == 1 ? x : -std::exp2(10 * x - 10) * std::sin((x * 10 - 10.75f) * (2 * kPi / 3));
        }, t);
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut([](float x) { return 1 - OutBounce(1 - x); }, t);
    }
    // Reached only by a value outside the enumeration, which is treated as linear.
    return t;
}

}  // namespace engine
