#pragma once
// The scene's sky, ambient light and fog. One per scene; the first active one counts.
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Component {
public:
    Color skyColor{0.42f, 0.66f, 0.92f};
    Color horizonColor{0.80f, 0.88f, 0.95f};
    Color groundColor{0.45f, 0.42f, 0.36f};
    float ambientIntensity = 1;
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.80f, 0.88f, 0.95f};
    float fogStartDistance = 25;
    float fogEndDistance = 120;
    float fogDensity = 0.01f;
};

}  // namespace engine
