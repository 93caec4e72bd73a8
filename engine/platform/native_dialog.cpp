/*
 * Keeps dialogs in a queue whose front is the open one. Show appends and presents at once if
 * nothing was waiting; Answer takes the front off, tells the listeners, opens the link on a yes
 * and runs the callback.
 */
#include "engine/platform/native_dialog.h"

#include "engine/core/log.h"
#include "engine/platform/device.h"

namespace engine::platform {

void NativeDialog::Show(DialogRequest request, std::function<void(DialogChoice)> onAnswer) {
    queue_.push_back({std::move(request), std::move(onAnswer)});
    if (queue_.size() == 1) Present();
}

void NativeDialog::Present() {
    const DialogRequest& r = queue_.front().request;
    listeners_.Call(DialogEvent{DialogEvent::Shown, r.title, DialogChoice::No});
    if (!presenter_) {
        Log::Info("dialog \"" + r.title + "\" open: " + r.yesButton + " / " + r.noButton);
        return;
    }
    const unsigned gen = ++generation_;
    presenter_->Present(r, [this, gen](DialogChoice c) {
        if (gen == generation_) Answer(c);
    });
}

bool NativeDialog::Answer(DialogChoice choice) {
    if (queue_.empty()) return false;
    Pending p = std::move(queue_.front());
    queue_.pop_front();
    // Makes the presenter's callback for this dialog stale: if it captured 3, generation_ is now 4
    // and a second call from it does nothing.
    ++generation_;
    listeners_.Call(DialogEvent{DialogEvent::Answered, p.request.title, choice});
    if (choice == DialogChoice::Yes && !p.request.url.empty() && device_) device_->OpenURL(p.request.url);
    if (p.onAnswer) p.onAnswer(choice);
    if (!queue_.empty()) Present();
    return true;
}

}  // namespace engine::platform
