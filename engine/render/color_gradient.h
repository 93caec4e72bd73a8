#pragma once
// A colour ramp over 0..1 with separate colour and alpha keys, linearly blended.
// Authored as {"colorKeys": [{"time": 0, "color": [1,0,0]}], "alphaKeys": [{"time": 0, "alpha": 1}]}.
#include <vector>

#include "engine/core/color.h"

namespace engine {

struct GradientColorKey {
    float time = 0;
    Color color = Color::White();
};
struct GradientAlphaKey {
    float time = 0;
    float alpha = 1;
};

struct ColorGradient {
    std::vector<GradientColorKey> colorKeys;  // empty reads as white
    std::vector<GradientAlphaKey> alphaKeys;  // empty reads as opaque

    Color Evaluate(float t) const;
    static ColorGradient TwoColors(const Color& a, const Color& b);
};

}  // namespace engine
