/*
 * Builds modal cards as object trees in code and makes sure each one reports at most one answer.
 * The builders lay out a canvas root, backdrop, panel, labels and buttons, then wrap the caller's
 * bool callback in the card's integer onClose. Buttons and the countdown all end in
 * ModalCard::Close, where 1 means yes or watched and 0 means no or closed early. The closed_ flag
 * lets the first of them win, and Dismiss takes the same way out without reporting.
 */
#include "engine/ui/modal_cards.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

void ModalCard::Close(int result) {
    if (closed_) return;
    // Moved out first because Dismiss clears onClose. The callback then runs last, with the card
    // already closed and hidden, so a Close call made from inside it does nothing.
    auto report = std::move(onClose);
    Dismiss();
    if (report) report(result);
}

void ModalCard::Dismiss() {
    if (closed_) return;
    closed_ = true;
    // Drops whatever the callback captured without waiting for the object to be destroyed.
    onClose = nullptr;
    // hidden at once so the same frame's UI neither draws it nor routes another press to it
    gameObject().SetActive(false);
    world().Destroy(&gameObject());
}

void CardCountdown::Update() {
    // Stops the timer once it has run out, so Close is requested a single time from here.
    if (remaining <= 0) return;
    remaining -= world().time().unscaledDeltaTime();
    // Shown before the check below, so the label already reads as earned when the card closes.
    Show();
    if (remaining <= 0)
        if (auto* card = GetComponent<ModalCard>()) card->Close(1);
}

void CardCountdown::Show() {
    // Rounding up means 4.2 shows 5 and 0.3 still shows 1; the number 0 never appears.
    if (label) label->text = remaining > 0 ? "Reward in " + std::to_string(int(std::ceil(remaining))) : "Reward earned!";
}

namespace {

// pos is measured from the parent's centre with y up, because a new RectTransform has its anchors
// and pivot at 0.5. A null fill adds no Image, leaving a bare rectangle for layout or text.
GameObject* Box(World& w, GameObject* parent, const char* name, Vec2 pos, Vec2 size, const Color* fill) {
    auto* go = w.CreateGameObject(name);
    go->transform().SetParent(&parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    if (fill) go->AddComponent<Image>()->color = *fill;
    return go;
}

Text* Label(World& w, GameObject* parent, const char* name, const std::string& s, float size, Vec2 pos, Vec2 box,
            TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = Box(w, parent, name, pos, box, nullptr)->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    return t;
}

Button* MakeButton(World& w, GameObject* parent, const char* name, const std::string& caption, Vec2 pos, Vec2 size,
                   Color fill) {
    auto* go = Box(w, parent, name, pos, size, &fill);
    // The caption is 45% of the button's height, so a height of 100 gives size 45. Its zero box is
    // replaced by the stretch to the whole button.
    auto* t = Label(w, go, "Label", caption, size.y * 0.45f, {0, 0}, {0, 0});
    t->GetComponent<RectTransform>()->Stretch();
    return go->AddComponent<Button>();
}

// A canvas over everything with a dimmed backdrop that takes every press, and a centred panel.
ModalCard* Card(World& w, const char* name, int order, Vec2 panelSize, GameObject*& panel) {
    auto* root = w.CreateGameObject(name);
    w.DontDestroyOnLoad(*root);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = order;
    const Color dim{0, 0, 0, 0.75f};
    Box(w, root, "Backdrop", {0, 0}, {0, 0}, &dim)->GetComponent<RectTransform>()->Stretch();
    const Color card{0.11f, 0.16f, 0.2f, 1};
    panel = Box(w, root, "Panel", {0, 0}, panelSize, &card);
    return root->AddComponent<ModalCard>();
}

}  // namespace

ModalCard* BuildAdCard(World& w, bool rewarded, float countdownSeconds, std::function<void(bool)> onClose) {
    GameObject* panel = nullptr;
    ModalCard* card = Card(w, rewarded ? "RewardedAdCard" : "InterstitialAdCard", kAdCardSortingOrder, {1400, 860}, panel);
    // Interstitials and non-finite or negative times all become 0, which means no timer is added
    // and closing counts as watched.
    const float countdown = rewarded && std::isfinite(countdownSeconds) ? std::max(0.0f, countdownSeconds) : 0;
    const Color art{0.29f, 0.62f, 0.36f, 1};
    Box(w, panel, "Art", {0, 60}, {1240, 520}, &art);
    Label(w, panel, "Title", "Wildkeep", 96, {0, 160}, {1200, 140});
    Label(w, panel, "Tagline", rewarded ? "Watch to earn your reward" : "Meet every animal in the park", 48, {0, 20},
          {1200, 80});
    Text* status = Label(w, panel, "Countdown", "", 44, {0, -330}, {900, 80});
    const Color red{0.8f, 0.25f, 0.2f, 1};
    auto* close = MakeButton(w, panel, "AdCloseButton", "X", {640, 370}, {100, 100}, red);
    close->onClick.AddListener(card, "close", [card] { card->Close(0); });
    if (countdown > 0) {
        // The timer must share the root with the ModalCard, since Update looks the card up on its
        // own object.
        auto* timer = card->gameObject().AddComponent<CardCountdown>();
        timer->remaining = countdown;
        timer->label = status;
    }
    // closing early forfeits a reward; an interstitial has nothing to wait for
    card->onClose = [done = std::move(onClose), countdown](int result) {
        if (done) done(result == 1 || countdown <= 0);
    };
    return card;
}

ModalCard* BuildDialogCard(World& w, const DialogCardText& text, std::function<void(bool)> onAnswer) {
    GameObject* panel = nullptr;
    ModalCard* card = Card(w, "DialogCard", kDialogSortingOrder, {1100, 620}, panel);
    Label(w, panel, "Title", text.title, 64, {0, 210}, {1000, 100});
    Label(w, panel, "Message", text.message, 40, {0, 40}, {960, 220}, TextAnchor::UpperCenter);
    const Color yes{0.25f, 0.55f, 0.35f, 1}, no{0.35f, 0.38f, 0.42f, 1};
    // No spans -440 to -60 and Yes 60 to 440, leaving a gap of 120 in the middle of the 1100 wide
    // panel.
    MakeButton(w, panel, "DialogNoButton", text.no, {-250, -200}, {380, 110}, no)
        ->onClick.AddListener(card, "no", [card] { card->Close(0); });
    MakeButton(w, panel, "DialogYesButton", text.yes, {250, -200}, {380, 110}, yes)
        ->onClick.AddListener(card, "yes", [card] { card->Close(1); });
    card->onClose = [done = std::move(onAnswer)](int result) {
        if (done) done(result == 1);
    };
    return card;
}

}  // namespace engine
