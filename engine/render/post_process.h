#pragma once
// Colour grading over the final image: a profile asset and the volumes that apply it.
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/reflect/asset.h"

namespace engine {

class PostProcessProfile : public Asset {
public:
    Color tint = Color::White();
    float exposure = 0;     // stops: +1 doubles the light
    float saturation = 1;   // 0 grey, 1 unchanged
    float contrast = 1;     // around mid grey
    float vignette = 0;     // 0..1 darkening towards the corners
    Color vignetteColor = Color::Black();
};

// The settings the renderer applies this frame, after blending every active volume.
struct PostProcessSettings {
    Color tint = Color::White();
    float exposure = 0, saturation = 1, contrast = 1, vignette = 0;
    Color vignetteColor = Color::Black();
    bool IsNeutral() const;
    static PostProcessSettings Lerp(const PostProcessSettings& a, const PostProcessSettings& b, float t);
    static PostProcessSettings From(const PostProcessProfile& p);
};

class PostProcessVolume : public Component {
public:
    std::shared_ptr<PostProcessProfile> profile;
    float weight = 1;
    float priority = 0;  // higher applies later, on top
};

// Blends active volumes in priority order (equal priorities in creation order) over the neutral look.
PostProcessSettings BlendVolumes(const std::vector<PostProcessVolume*>& volumes);

}  // namespace engine
