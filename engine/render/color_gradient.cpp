/*
 * Evaluates a colour ramp by finding the two keys around a time and blending them, with colour and
 * alpha run through the same template over separate key lists.
 */
#include "engine/render/color_gradient.h"

#include <algorithm>

namespace engine {

template <class K, class V, class Get>
static V Sample(const std::vector<K>& keys, float t, V fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        // Takes the first key at or past t, so keys must be in ascending time order. With keys at
        // 0.2 and 0.6, t = 0.3 gives k = 0.25.
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float k = span > 0 ? (t - keys[i - 1].time) / span : 1;
            const V a = get(keys[i - 1]), b = get(keys[i]);
            if constexpr (std::is_same_v<V, float>) return a + (b - a) * k;
            else return Color::Lerp(a, b, k);
        }
    }
    return get(keys.back());
}

Color ColorGradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    Color c = Sample(colorKeys, t, Color::White(), [](const GradientColorKey& k) { return k.color; });
    // Replaces whatever alpha the colour keys carried.
    c.a = Sample(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

ColorGradient ColorGradient::TwoColors(const Color& a, const Color& b) {
    ColorGradient g;
    g.colorKeys = {{0, a}, {1, b}};
    g.alphaKeys = {{0, a.a}, {1, b.a}};
    return g;
}

}  // namespace engine
