#pragma once
// Full-screen cards built in code: the house ad cards and the two-button dialog. Each sits on its own
// canvas above every other canvas, blocks the pointer to what lies below, survives scene loads and
// answers exactly once.
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {

class Text;

// Above any authored canvas; the dialog goes over an ad card.
constexpr int kAdCardSortingOrder = 30000;
constexpr int kDialogSortingOrder = 30100;

// The root of a card: closing it hides and destroys the card and reports the result once.
class ModalCard : public Component {
public:
    std::function<void(int result)> onClose;
    // Ignored after the first call.
    void Close(int result);
    // Takes the card away without reporting (its owner already has the answer).
    void Dismiss();
    bool closed() const { return closed_; }

private:
    bool closed_ = false;
};

// Counts real seconds down on a rewarded card (the game may be paused below it) and closes it, watched,
// when it runs out.
class CardCountdown : public Component {
public:
    float remaining = 0;
    Text* label = nullptr;  // shows the whole seconds left

    void Start() override { Show(); }
    void Update() override;

private:
    void Show();
};

// An interstitial (countdown 0) or rewarded card with a close button "AdCloseButton". onClose gets
// watched = the countdown ran out (an interstitial always counts as watched).
ModalCard* BuildAdCard(World& world, bool rewarded, float countdownSeconds, std::function<void(bool watched)> onClose);

struct DialogCardText {
    std::string title, message, yes = "Yes", no = "No";
};
// Title, message and the buttons "DialogYesButton" and "DialogNoButton".
ModalCard* BuildDialogCard(World& world, const DialogCardText& text, std::function<void(bool yes)> onAnswer);

}  // namespace engine
