#include "engine/core/random.h"

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // an explicit formula rather than std::uniform_int_distribution, whose results differ across libraries
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(gen_() % span));
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    const double u = double(gen_() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1] inclusive
    return float(min + (max - min) * u);
}

}  // namespace engine
