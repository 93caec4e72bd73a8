#pragma once
#include <deque>
#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/listeners.h"

namespace engine::platform {

class Device;

struct DialogRequest {
    std::string title, message;
    std::string yesButton = "Yes", noButton = "No";
    std::string url;  // opened when the player answers yes
};

enum class DialogChoice { Yes, No };

struct DialogEvent {
    enum What { Shown, Answered } what = Shown;
    std::string title;
    DialogChoice choice = DialogChoice::No;
};

// Draws the two-button dialog (the UI implements it) and calls answer once.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    virtual void Present(const DialogRequest& request, std::function<void(DialogChoice)> answer) = 0;
};

// The native two-button dialog: one open at a time, later ones wait their turn. Without a presenter the
// open dialog waits for Answer (scripts and tests answer it).
class NativeDialog : public Service {
public:
    explicit NativeDialog(Device* device = nullptr) : device_(device) {}

    void Show(DialogRequest request, std::function<void(DialogChoice)> onAnswer = {});
    // Answers the open dialog; false when none is open.
    bool Answer(DialogChoice choice);
    const DialogRequest* open() const { return queue_.empty() ? nullptr : &queue_.front().request; }

    void SetPresenter(DialogPresenter* p) { presenter_ = p; }
    int AddListener(Listeners<DialogEvent>::Fn fn) { return listeners_.Add(std::move(fn)); }
    void RemoveListener(int id) { listeners_.Remove(id); }

private:
    struct Pending {
        DialogRequest request;
        std::function<void(DialogChoice)> onAnswer;
    };
    void Present();

    Device* device_;
    DialogPresenter* presenter_ = nullptr;
    std::deque<Pending> queue_;
    unsigned generation_ = 0;  // so a presenter's late answer cannot close a newer dialog
    Listeners<DialogEvent> listeners_;
};

}  // namespace engine::platform
