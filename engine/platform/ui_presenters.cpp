/*
 * Shows ad and dialog requests as modal cards, holding at most one card of each sort.
 * InstallUIPresenters finds or creates the world's presenter and wires it to the services, which
 * then reach the screen through the two Present overloads. The result travels back through the
 * callback handed to the card, and the destructor unhooks what Wire set up.
 */
#include "engine/platform/ui_presenters.h"

#include "engine/ui/modal_cards.h"

namespace engine::platform {

UIPresenters::UIPresenters(World& world) : world_(world) {}

UIPresenters::~UIPresenters() {
    // the services this was wired to were added before it, so they are still there
    if (ads_ && world_.Get<HouseAds>() == ads_) ads_->SetPresenter(nullptr);
    // Comparing with what the world holds now avoids using a stored pointer to a service that has
    // been removed or replaced.
    if (dialog_ && world_.Get<NativeDialog>() == dialog_) {
        dialog_->SetPresenter(nullptr);
        dialog_->RemoveListener(dialogListener_);
    }
}

void UIPresenters::Wire() {
    if (auto* a = world_.Get<HouseAds>(); a && a != ads_) {
        ads_ = a;
        a->SetPresenter(this);
    }
    // Without the second test, another Wire would add a second listener and overwrite the id
    // needed to remove the first.
    if (auto* d = world_.Get<NativeDialog>(); d && d != dialog_) {
        dialog_ = d;
        d->SetPresenter(this);
        // answered from elsewhere (a script, the back key): the card goes with the dialog
        dialogListener_ = d->AddListener([this](const DialogEvent& e) {
            if (e.what == DialogEvent::Answered)
                if (ModalCard* c = dialogCard_.get()) c->Dismiss();
        });
    }
}

void UIPresenters::Present(AdKind kind, float countdownSeconds, std::function<void(bool)> done) {
    if (ModalCard* old = adCard_.get()) old->Dismiss();
    adCard_ = BuildAdCard(world_, kind == AdKind::Rewarded, countdownSeconds, std::move(done));
}

void UIPresenters::Present(const DialogRequest& request, std::function<void(DialogChoice)> answer) {
    if (ModalCard* old = dialogCard_.get()) old->Dismiss();
    DialogCardText text{request.title, request.message, request.yesButton, request.noButton};
    dialogCard_ = BuildDialogCard(world_, text, [answer = std::move(answer)](bool yes) {
        // The callback may be empty, and calling an empty std::function throws.
        if (answer) answer(yes ? DialogChoice::Yes : DialogChoice::No);
    });
}

UIPresenters& InstallUIPresenters(World& world) {
    auto* p = world.Get<UIPresenters>();
    if (!p) p = &world.Emplace<UIPresenters>(world);
    // Runs on every call, so a service added since the last one gets wired too.
    p->Wire();
    return *p;
}

}  // namespace engine::platform
