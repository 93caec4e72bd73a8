#pragma once
// A light: the directional sun (with the shadow map) or a point light with a range.
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1;
    // The share of this light that comes back as ambient fill (bounced light).
    float bounceIntensity = 1;
    float range = 10;  // point lights: no light past this distance
    LightShadows shadows = LightShadows::Soft;  // the sun only
    float shadowStrength = 0.8f;
};

}  // namespace engine
