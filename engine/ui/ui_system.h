#pragma once
// The UI service of a World: routes the pointer to the topmost raycast target early in the frame,
// lays out every canvas and fills the frame's draw list in the UI phase, and runs tweens.
//
// Frame order: routing runs in the input phase (after the input backends), so presses and clicks
// reach widgets before Update, and pointerTaken() is known before collider pointer events.
// Tweens, then layout and the draw list, run in Phase::UI.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class Graphic;
class TweenAnimation;

class UISystem : public Service {
public:
    static constexpr int kInputOrder = 100;   // after the backends in Phase::Input
    static constexpr float kDragThreshold = 10;  // pixels before a press becomes a drag of a scroll view

    explicit UISystem(World& world);
    ~UISystem() override;
    // The World's UI, made on first use.
    static UISystem& Of(World& world);

    void SetScreenSize(Vec2 size) { screen_ = size; }
    Vec2 screenSize() const { return screen_; }
    const UIDrawList& drawList() const { return drawList_; }
    GlyphAtlas& glyphs() { return glyphs_; }

    // The UI took a pointer this frame (pressed on a raycast target, or held since such a press):
    // world colliders must not get it.
    bool pointerTaken() const { return !taken_.empty(); }
    bool TookPointer(int pointerId) const;
    // Whether a screen point is over a raycast target that blocks (as of the last layout).
    bool IsOverUI(Vec2 screenPoint) const;
    // The topmost raycast target's object at a screen point, or null.
    GameObject* RaycastTop(Vec2 screenPoint) const;

    // Lays out every canvas now (the frame does it in Phase::UI).
    void Layout();
    // Layout, then a fresh draw list.
    void Draw();
    void RunTweens();

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddTween(TweenAnimation* t);
    void RemoveTween(TweenAnimation* t);

    struct Node {
        GameObject* go;
        RectTransform* rt;
        float alpha;
        bool interactable, blocks;
        bool clip;
        UIRect clipRect;  // screen pixels
        float scale;      // of its canvas
    };
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Ref<TweenAnimation>>& tweens() const { return tweens_; }

private:
    struct Capture {
        int id;
        Ref<Component> press, drag;
        bool dragging = false;
        Vec2 pressPos{0};
        float scale = 1;
    };
    void Route();
    void LayoutTree(Transform& t, const UIRect& parentRect, const glm::mat3& parentM, float alpha, bool inter,
                    bool blocks, bool clip, UIRect clipRect, float scale);
    const Node* HitNode(Vec2 p) const;
    bool NodeInteractable(GameObject* go) const;

    World& world_;
    Vec2 screen_{1920, 1080};
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<TweenAnimation>> tweens_;
    std::vector<Node> nodes_;
    std::unordered_map<const GameObject*, size_t> nodeOf_;
    std::vector<Capture> captures_;
    std::vector<int> taken_;
    UIDrawList drawList_;
    GlyphAtlas glyphs_;
    int hooks_[3] = {0, 0, 0};
};

// A rectangle that clips what its children draw and where they take the pointer (scroll views).
class RectMask : public Component {};

}  // namespace engine
