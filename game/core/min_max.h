#pragma once
#include <algorithm>

#include "engine/core/random.h"

namespace game {

// A pair of floats min and max.
struct MinMax {
    float min = 0;
    float max = 0;
    MinMax() = default;
    MinMax(float mn, float mx) : min(mn), max(mx) {}
    float Min() const { return min; }
    float Max() const { return max; }
    // Uniform in [min, max].
    float RandomValue(engine::Random& r) const { return r.Range(min, max); }
    float Clamp(float v) const { return std::clamp(v, std::min(min, max), std::max(min, max)); }
};

}  // namespace game
