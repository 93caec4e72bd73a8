/*
 * Builds a sample UI tree in code: a canvas holding one panel, and on it a title, click buttons
 * with a shared counter, a locked button, a slider and a masked scroll list. Two small helpers
 * create the rectangles and labels, and BuildUIDemo nests their results by passing each returned
 * object as the next parent. Parents therefore have to be made before their children. The click
 * listeners keep working after the function returns because they own the counter jointly.
 */
#include "engine/ui/demo_scene.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// The colour matters only when an image is added; callers that pass false for image give an empty
// one.
GameObject* Rect(World& w, GameObject* parent, const char* name, Vec2 pos, Vec2 size, Color c, bool image = true) {
    auto* go = w.CreateGameObject(name);
    go->transform().SetParent(&parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    if (image) go->AddComponent<Image>()->color = c;
    return go;
}
// The label gets its own child object, stretched over the parent, so its zero size and position
// are only placeholders until Stretch.
Text* Label(World& w, GameObject* parent, const std::string& s, float size, TextAnchor a = TextAnchor::MiddleCenter) {
    auto* go = Rect(w, parent, "Label", {0, 0}, {0, 0}, {}, false);
    go->GetComponent<RectTransform>()->Stretch();
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = a;
    return t;
}
}  // namespace

GameObject* BuildUIDemo(World& w) {
    auto* canvas = w.CreateGameObject("UIDemo");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* panel = Rect(w, canvas, "Panel", {0, 0}, {1200, 800}, {0.12f, 0.16f, 0.2f, 0.95f});
    panel->AddComponent<CanvasGroup>();
    auto* pop = panel->AddComponent<TweenAnimation>();
    pop->id = "IsOpen";
    pop->kind = TweenKind::Scale;
    pop->from = Vec3(0.6f, 0.6f, 1);
    pop->to = Vec3(1);
    pop->duration = 0.4f;
    pop->ease = Ease::OutBack;

    auto* title = Rect(w, panel, "Title", {0, 330}, {1100, 100}, {}, false);
    auto* typed = title->AddComponent<Text>();
    typed->fontSize = 56;
    typed->alignment = TextAnchor::MiddleCenter;
    auto* type = title->AddComponent<TweenAnimation>();
    type->kind = TweenKind::Text;
    type->text = "Welcome to <b>Wildkeep</b>, <color=#ffcc33>keeper</color>!";
    type->duration = 2;
    type->ease = Ease::Linear;

    auto* status = Label(w, Rect(w, panel, "Status", {-300, -330}, {500, 60}, {}, false), "Clicks: 0", 36);
    // Shared by the listeners of all three buttons, so clicks on Feed, Clean and Play add up in
    // one number. The status text is captured as a plain pointer and has to live as long as the
    // buttons can be clicked.
    auto clicks = std::make_shared<int>(0);
    const char* names[] = {"Feed", "Clean", "Play"};
    for (int i = 0; i < 3; ++i) {
        // The buttons step down by 130, to y 180, 50 and -80; Locked continues the column at -210.
        auto* b = Rect(w, panel, names[i], {-400, 180 - 130.0f * i}, {300, 100}, {0.25f, 0.55f, 0.35f, 1});
        Label(w, b, names[i], 40);
        b->AddComponent<Button>()->onClick.AddListener([status, clicks] {
            status->text = "Clicks: " + std::to_string(++*clicks);
        });
    }
    auto* disabled = Rect(w, panel, "Locked", {-400, -210}, {300, 100}, {0.25f, 0.55f, 0.35f, 1});
    Label(w, disabled, "Locked", 40);
    // Click returns early for this button, and Tint gives it the disabled colour.
    disabled->AddComponent<Button>()->interactable = false;

    auto* sliderGo = Rect(w, panel, "Volume", {250, 250}, {500, 30}, {0.3f, 0.3f, 0.3f, 1});
    auto* fill = Rect(w, sliderGo, "Fill", {0, 0}, {0, 0}, {0.95f, 0.7f, 0.2f, 1});
    fill->GetComponent<RectTransform>()->Stretch();
    auto* handle = Rect(w, sliderGo, "Handle", {0, 0}, {40, 60}, {1, 1, 1, 1});
    auto* slider = sliderGo->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->value = 0.7f;

    auto* view = Rect(w, panel, "List", {250, -80}, {500, 500}, {0.08f, 0.1f, 0.12f, 1});
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    // Twenty rows of 90 units make the content 1800 high inside a view of 500. Changing the row
    // count or spacing means changing this product and the loop below together.
    auto* content = Rect(w, view, "Content", {0, 0}, {0, 20 * 90.0f}, {}, false);
    auto* crt = content->GetComponent<RectTransform>();
    crt->anchorMin = Vec2(0, 1);
    crt->anchorMax = Vec2(1, 1);
    crt->pivot = Vec2(0.5f, 1);
    scroll->content = crt;
    for (int i = 0; i < 20; ++i) {
        // Each row is centred in its 90-unit slot, from -45 for the first to -1755 for the last,
        // and its height of 80 leaves a gap of 10. The blue part cycles through five shades, 0.3
        // to 0.38.
        auto* row = Rect(w, content, "Row", {0, -45 - 90.0f * i}, {0, 80}, {0.2f, 0.25f, 0.3f + 0.02f * (i % 5), 1});
        auto* rrt = row->GetComponent<RectTransform>();
        rrt->anchorMin = Vec2(0, 1);
        rrt->anchorMax = Vec2(1, 1);
        // Replaces the size given to Rect now that the anchors span the content's width: the row
        // is 20 units narrower than the content.
        rrt->sizeDelta = Vec2(-20, 80);
        Label(w, row, "Animal " + std::to_string(i + 1), 32);
        row->AddComponent<Button>();
    }
    return canvas;
}

}  // namespace engine
