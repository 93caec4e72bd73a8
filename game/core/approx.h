#pragma once
// The engine-style approximate float comparison: equal within a tiny relative or absolute margin.
#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

inline bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::min() * 8);
}

}  // namespace game
