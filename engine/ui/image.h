#pragma once
// A sprite or a plain coloured rectangle, optionally filled part way (bars, radial timers).
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // null draws plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetFillAmount(float f) { fillAmount = Clamp01(f); }
    void Populate(UIDrawContext& ctx, const RectTransform& rt, float alpha) override;

private:
    // The drawn part of the rectangle in local units: preserveAspect letterboxes the sprite.
    UIRect DrawRect(const RectTransform& rt) const;
};

}  // namespace engine
