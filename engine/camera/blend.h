#pragma once
// How a camera brain moves from one live camera to the next.
#include <string>
#include <vector>

namespace engine {

enum class BlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };

// A 0..1 curve of piecewise-linear keys; a custom blend's shape. Empty reads as linear.
struct BlendCurveKey {
    float time = 0, value = 0;
};
struct BlendCurve {
    std::vector<BlendCurveKey> keys;
    float Evaluate(float t) const;
};

struct BlendDefinition {
    BlendStyle style = BlendStyle::EaseInOut;
    float time = 2;  // seconds
    BlendCurve customCurve;

    // The weight of the incoming camera at normalised time t (clamped to 0..1).
    float Weight(float t) const;
};

float BlendWeight(BlendStyle style, float t, const BlendCurve* curve = nullptr);

}  // namespace engine
