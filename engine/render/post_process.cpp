/*
 * Turns the volumes in a scene into the one set of grading values used for a frame. BlendVolumes
 * filters and sorts the volumes, copies each profile into plain settings with From, and folds them
 * together with Lerp, starting from the neutral defaults.
 */
#include "engine/render/post_process.h"

#include <algorithm>

namespace engine {

// vignetteColor is not compared, because at vignette 0 there is no darkening for it to colour.
bool PostProcessSettings::IsNeutral() const {
    return tint == Color::White() && exposure == 0 && saturation == 1 && contrast == 1 && vignette == 0;
}

PostProcessSettings PostProcessSettings::Lerp(const PostProcessSettings& a, const PostProcessSettings& b, float t) {
    PostProcessSettings s;
    s.tint = Color::Lerp(a.tint, b.tint, t);
    s.exposure = engine::Lerp(a.exposure, b.exposure, t);
    s.saturation = engine::Lerp(a.saturation, b.saturation, t);
    s.contrast = engine::Lerp(a.contrast, b.contrast, t);
    s.vignette = engine::Lerp(a.vignette, b.vignette, t);
    s.vignetteColor = Color::Lerp(a.vignetteColor, b.vignetteColor, t);
    return s;
}

PostProcessSettings PostProcessSettings::From(const PostProcessProfile& p) {
    // Filled by position, so the order must match the member order of PostProcessSettings.
    return {p.tint, p.exposure, p.saturation, p.contrast, p.vignette, p.vignetteColor};
}

PostProcessSettings BlendVolumes(const std::vector<PostProcessVolume*>& volumes) {
    std::vector<PostProcessVolume*> sorted;
    for (auto* v : volumes)
        if (v && v->isActiveAndEnabled() && v->profile && v->weight > 0) sorted.push_back(v);
    // A stable sort keeps volumes of equal priority in the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PostProcessVolume* a, const PostProcessVolume* b) { return a->priority < b->priority; });
    PostProcessSettings s;
    // Each volume pulls the result so far towards its own profile. With exposure 2 at weight 1,
    // then exposure 0 at weight 0.5, the result goes 0, 2, 1; in the opposite order it would end
    // at 2.
    for (auto* v : sorted) s = PostProcessSettings::Lerp(s, PostProcessSettings::From(*v->profile), Clamp01(v->weight));
    return s;
}

}  // namespace engine
