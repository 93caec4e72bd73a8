#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one seeded source of randomness of a World, so seeded runs repeat exactly.
class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Uniform int in [min, max); returns min when the range is empty.
    int Range(int min, int max);
    // Uniform float in the closed range [min, max].
    float Range(float min, float max);
    // Uniform float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
