#pragma once
// A screen-space canvas: the root of a UI tree. Its rectangle is the screen in canvas units; the
// reference resolution is scaled to the screen by matching width, height or a blend of the two.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;  // higher draws on top and gets the pointer first
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;  // 0 matches width, 1 height; blended in log space

    // Canvas units to screen pixels for a screen of this size.
    float ScaleFor(Vec2 screen) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Fades and gates a subtree: alpha multiplies, interactable and blocksRaycasts combine with the
// groups above unless ignoreParentGroups.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = a; }
    void SetInteractable(bool on) { interactable = on; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }
};

}  // namespace engine
