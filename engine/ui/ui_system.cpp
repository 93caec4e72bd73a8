/*
 * Keeps each canvas tree as a flat list of nodes in paint order, which drawing walks forwards and
 * hit testing walks backwards, so what is drawn last is hit first. Layout rebuilds that list from
 * the registered canvases, passing alpha, group flags and clipping down from parent to child.
 * Route lays out before it hit tests, then remembers for each pressed pointer which handlers own
 * it until release, cancel or disappearance. Draw lays out again, because Update and the tweens
 * may have moved things since.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

// Blends the width and height ratios in log space, so doubling one and halving the other cancel
// out at a match of 0.5. With a 1920x1080 reference, a 3840x1080 screen and a match of 0.5, the
// logs are 1 and 0, giving 2^0.5, about 1.41. Both sizes are held to at least 1, which keeps the
// division and the logarithm finite.
float Canvas::ScaleFor(Vec2 screen) const {
    Vec2 ref = glm::max(referenceResolution, Vec2(1));
    float lw = std::log2(std::max(screen.x, 1.0f) / ref.x), lh = std::log2(std::max(screen.y, 1.0f) / ref.y);
    return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}
void Canvas::Awake() {
    // Layout skips a canvas that has no RectTransform, so one is added when it is lacking.
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}
void Canvas::OnEnable() { UISystem::Of(world()).AddCanvas(this); }
void Canvas::OnDisable() { UISystem::Of(world()).RemoveCanvas(this); }

bool Graphic::Raycast(const RectTransform& rt, Vec2 p) const { return rt.ContainsScreenPoint(p); }

UISystem::UISystem(World& world) : world_(world) {
    hooks_[0] = world_.AddHook(Phase::Input, kInputOrder, [this] { Route(); });
    // Tweens get the lower order number so that Draw shows this frame's values.
    hooks_[1] = world_.AddHook(Phase::UI, 0, [this] { RunTweens(); });
    hooks_[2] = world_.AddHook(Phase::UI, 100, [this] { Draw(); });
}

UISystem::~UISystem() {
    // The hooks capture this, so they must not outlive the service.
    for (int h : hooks_) world_.RemoveHook(h);
}

UISystem& UISystem::Of(World& world) {
    if (auto* s = world.Get<UISystem>()) return *s;
    return world.Emplace<UISystem>(world);
}

void UISystem::AddCanvas(Canvas* c) {
    // A canvas listed twice would be laid out and drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.emplace_back(c);
}
void UISystem::RemoveCanvas(Canvas* c) {
    // Also sweeps out references whose canvas is already gone.
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r == c; });
}
void UISystem::AddTween(TweenAnimation* t) {
    if (std::find(tweens_.begin(), tweens_.end(), t) == tweens_.end()) tweens_.emplace_back(t);
}
void UISystem::RemoveTween(TweenAnimation* t) {
    std::erase_if(tweens_, [&](const Ref<TweenAnimation>& r) { return !r || r == t; });
}

void UISystem::RunTweens() {
    // A copy: a tween's completion may start or kill others.
    auto live = tweens_;
    // References in the copy go empty when their tween is destroyed, hence the test on each turn.
    // A tween added during the loop first advances on the next frame.
    for (auto& t : live)
        if (t && t->isActiveAndEnabled()) world_.Guard(t.get(), "tween", [&] { t->Advance(); });
}

// Node pointers and indices from an earlier layout are invalid after this call.
void UISystem::Layout() {
    nodes_.clear();
    nodeOf_.clear();
    // Dead references go first, since the loop below dereferences each one unchecked.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    // Lower sorting orders first; equal orders keep the order the canvases came alive in.
    std::vector<Canvas*> order;
    // Only outermost canvases become roots. One nested under another canvas is reached through its
    // parent's tree and would otherwise appear twice.
    for (auto& c : canvases_)
        if (c->isActiveAndEnabled() && !c->transform().parent()) order.push_back(c.get());
        else if (c->isActiveAndEnabled() && !c->transform().parent()->gameObject().GetComponentInParent<Canvas>())
            order.push_back(c.get());
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : order) {
        float scale = c->ScaleFor(screen_);
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        // The canvas covers the screen; its transform's own pose does not move it.
        rt->Stretch();
        // The rectangle is in canvas units and the matrix takes it back to pixels: at scale 2, a
        // 1920x1080 screen is a 960x540 canvas.
        UIRect screenRect{Vec2(0), screen_ / scale};
        glm::mat3 m(1);
        m[0][0] = m[1][1] = scale;
        rt->SetLayout(screenRect, m);
        Node n{&c->gameObject(), rt, 1, true, true, false, {}, scale};
        if (auto* g = c->GetComponent<CanvasGroup>(); g && g->enabled())
            n.alpha = g->alpha, n.interactable = g->interactable, n.blocks = g->blocksRaycasts;
        nodeOf_[n.go] = nodes_.size();
        nodes_.push_back(n);
        for (Transform* child : c->transform().children())
            LayoutTree(*child, rt->rect(), m, n.alpha, n.interactable, n.blocks, false, {}, scale);
    }
}

// Adds this object before its children, which puts children above their parent and later siblings
// above earlier ones. The inherited state is passed by value, so a group or mask affects its own
// subtree and not its siblings.
void UISystem::LayoutTree(Transform& t, const UIRect& parentRect, const glm::mat3& parentM, float alpha, bool inter,
                          bool blocks, bool clip, UIRect clipRect, float scale) {
    GameObject& go = t.gameObject();
    // An inactive object drops its whole subtree, which can then be neither drawn nor hit.
    if (!go.activeInHierarchy()) return;
    auto* rt = go.GetComponent<RectTransform>();
    // An object without a RectTransform gets no node but hands its parent's rectangle and matrix
    // on to its children.
    UIRect rect = parentRect;
    glm::mat3 m = parentM;
    if (rt) {
        rt->Layout(parentRect, parentM);
        rect = rt->rect();
        m = rt->toScreen();
    }
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
        // The reset must come before this group's own values are applied. Under a parent alpha of
        // 0.5, a group alpha of 0.5 gives 0.25, or 0.5 when parent groups are ignored.
        if (g->ignoreParentGroups) alpha = 1, inter = true, blocks = true;
        alpha *= g->alpha;
        inter = inter && g->interactable;
        blocks = blocks && g->blocksRaycasts;
    }
    if (rt) {
        nodeOf_[&go] = nodes_.size();
        nodes_.push_back({&go, rt, alpha, inter, blocks, clip, clipRect, scale});
        // The mask is read after the object's own node is stored, so it clips descendants but not
        // the masked object itself.
        if (auto* mask = go.GetComponent<RectMask>(); mask && mask->enabled()) {
            UIRect r = rt->screenRect();
            // Nested masks intersect: x from 0 to 100 inside x from 50 to 200 leaves 50 to 100.
            if (clip) r = {glm::max(r.min, clipRect.min), glm::min(r.max, clipRect.max)};
            clip = true;
            clipRect = r;
        }
    }
    for (Transform* child : t.children()) LayoutTree(*child, rect, m, alpha, inter, blocks, clip, clipRect, scale);
}

void UISystem::Draw() {
    glyphs_.BeginFrame();
    Layout();
    drawList_.Clear();
    UIDrawContext ctx(drawList_, glyphs_, screen_);
    std::vector<Graphic*> gs;
    for (auto& n : nodes_) {
        gs.clear();
        n.go->GetComponents(gs);
        if (gs.empty()) continue;
        ctx.canvasScale = n.scale;
        // Set for each node, so that a clip from the previous node does not carry over.
        ctx.SetClip(n.clip, n.clipRect.min, n.clipRect.max);
        for (Graphic* g : gs)
            if (g->enabled()) world_.Guard(g, "UI draw", [&] { g->Populate(ctx, *n.rt, n.alpha); });
    }
}

// Returns a pointer into nodes_, valid until the next Layout. A node whose group does not block is
// passed over, letting the pointer reach what lies beneath.
const UISystem::Node* UISystem::HitNode(Vec2 p) const {
    std::vector<Graphic*> gs;
    for (size_t i = nodes_.size(); i-- > 0;) {
        const Node& n = nodes_[i];
        if (!n.blocks) continue;
        if (n.clip && !n.clipRect.Contains(p)) continue;
        gs.clear();
        n.go->GetComponents(gs);
        for (Graphic* g : gs)
            if (g->enabled() && g->raycastTarget && g->Raycast(*n.rt, p)) return &n;
    }
    return nullptr;
}

GameObject* UISystem::RaycastTop(Vec2 p) const {
    const Node* n = HitNode(p);
    return n ? n->go : nullptr;
}
bool UISystem::IsOverUI(Vec2 p) const { return HitNode(p) != nullptr; }
bool UISystem::TookPointer(int id) const { return std::find(taken_.begin(), taken_.end(), id) != taken_.end(); }

// An object absent from the last layout, for example an inactive one, counts as not interactable.
bool UISystem::NodeInteractable(GameObject* go) const {
    auto it = nodeOf_.find(go);
    return it != nodeOf_.end() && nodes_[it->second].interactable;
}

namespace {

// Looked up anew before each call, because a captured component may have been destroyed or
// disabled since the press.
UIPointerHandler* HandlerOf(const Ref<Component>& c) {
    return c && c->isActiveAndEnabled() ? dynamic_cast<UIPointerHandler*>(c.get()) : nullptr;
}

}  // namespace

void UISystem::Route() {
    auto* input = world_.Get<Input>();
    // Cleared before the input check, so that no pointer from an earlier frame stays taken when
    // there is no input.
    taken_.clear();
    if (!input) return;
    Layout();
    for (const Touch& t : input->touches()) {
        auto cap = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.id == t.fingerId; });
        if (t.phase == TouchPhase::Began && cap == captures_.end()) {
            const Node* hit = HitNode(t.position);
            if (!hit) continue;
            // Taken even if no handler is found below: a plain raycast target still shields the
            // world behind it.
            taken_.push_back(t.fingerId);
            Capture c{t.fingerId, {}, {}, false, t.position, hit->scale};
            // The nearest handlers at or above the hit object, below its canvas.
            for (Transform* tr = &hit->go->transform(); tr; tr = tr->parent()) {
                GameObject& go = tr->gameObject();
                for (auto& comp : go.components()) {
                    auto* h = dynamic_cast<UIPointerHandler*>(comp.get());
                    if (!h || !comp->isActiveAndEnabled()) continue;
                    // Press and drag are sought separately, and the nearest of each wins. A button
                    // inside a scroll view can take the press while the scroll view waits for a
                    // drag.
                    if (!c.press && h->WantsPress()) c.press = Ref<Component>(comp.get());
                    if (!c.drag && h->WantsDrag()) c.drag = Ref<Component>(comp.get());
                }
                if (go.GetComponent<Canvas>()) break;
            }
            // A non-interactable group or a refusing handler keeps the pointer but acts on nothing.
            auto usable = [&](Ref<Component>& r) {
                auto* h = HandlerOf(r);
                // The slot is emptied rather than offered to a handler further up, so a disabled
                // button does not pass its press to an ancestor.
                if (h && (!NodeInteractable(&r->gameObject()) || !h->AcceptsPointer())) r.reset();
            };
            usable(c.press);
            usable(c.drag);
            UIPointer p{t.fingerId, t.position, Vec2(0), t.position, c.scale};
            if (auto* h = HandlerOf(c.press)) h->OnUIPointerDown(p);
            // One component that wants both drags from the first move, with no threshold to cross.
            if (c.drag && c.drag == c.press) c.dragging = true;
            captures_.push_back(c);
            continue;
        }
        if (cap == captures_.end()) continue;
        taken_.push_back(t.fingerId);
        UIPointer p{t.fingerId, t.position, t.deltaPosition, cap->pressPos, cap->scale};
        bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        bool justStarted = false;
        // Distance is measured from the press position, not between frames, so slow movement adds
        // up. An offset of (6, 8) has length 10 and starts the drag.
        if (!cap->dragging && cap->drag && glm::length(t.position - cap->pressPos) >= kDragThreshold) {
            justStarted = true;
            // The press turns into a drag of the scroll view (or whatever wants drags) around it.
            if (auto* h = HandlerOf(cap->press)) h->OnUIPointerCancel();
            // With the press emptied, the release below cannot count as a click on it.
            cap->press.reset();
            cap->dragging = true;
            if (auto* h = HandlerOf(cap->drag)) {
                UIPointer start = p;
                // The first delta covers the whole way since the press, so the distance spent
                // reaching the threshold is not lost. justStarted then stops this frame's movement
                // from being sent a second time.
                start.delta = t.position - cap->pressPos;
                h->OnUIPointerDown(start);
            }
        }
        if (cap->dragging && !ending && !justStarted)
            if (auto* h = HandlerOf(cap->drag)) h->OnUIPointerDrag(p);
        if (!cap->dragging)
            if (auto* h = HandlerOf(cap->press); h && !ending) h->OnUIPointerDrag(p);
        if (ending) {
            bool canceled = t.phase == TouchPhase::Canceled;
            auto inside = [&](const Ref<Component>& r) {
                if (canceled || !r) return false;
                // The release counts only if the topmost target there belongs to the handler's
                // object, so something covering it prevents a click.
                GameObject* top = RaycastTop(t.position);
                return top && top->transform().IsChildOf(&r->transform()) ;
            };
            // Interactability is tested again, since the group may have changed while the pointer
            // was held.
            if (auto* h = HandlerOf(cap->press)) h->OnUIPointerUp(p, inside(cap->press) && NodeInteractable(&cap->press->gameObject()));
            // When one component holds both roles it has already had its release above.
            if (cap->dragging && cap->drag != cap->press)
                if (auto* h = HandlerOf(cap->drag)) h->OnUIPointerUp(p, inside(cap->drag));
            captures_.erase(cap);
        }
    }
    // Pointers that vanished without an end (the input was reset): let their handlers go.
    std::erase_if(captures_, [&](const Capture& c) {
        bool present = std::any_of(input->touches().begin(), input->touches().end(),
                                   [&](const Touch& t) { return t.fingerId == c.id; });
        if (!present) {
            if (auto* h = HandlerOf(c.press)) h->OnUIPointerCancel();
            // The same component in both roles is told only once.
            if (c.drag != c.press)
                if (auto* h = HandlerOf(c.drag)) h->OnUIPointerCancel();
        }
        return !present;
    });
}

}  // namespace engine
