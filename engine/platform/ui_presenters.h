#pragma once
// Shows the house ad cards and the native dialog as full-screen UI (engine/ui/modal_cards.h).
#include <functional>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/platform/native_dialog.h"

namespace engine {
class ModalCard;
}

namespace engine::platform {

class UIPresenters : public Service, public AdPresenter, public DialogPresenter {
public:
    explicit UIPresenters(World& world);
    ~UIPresenters() override;

    void Present(AdKind kind, float countdownSeconds, std::function<void(bool watched)> done) override;
    void Present(const DialogRequest& request, std::function<void(DialogChoice)> answer) override;

    // Hooks this presenter to the world's HouseAds and NativeDialog (those present now).
    void Wire();

    ModalCard* adCard() const { return adCard_.get(); }
    ModalCard* dialogCard() const { return dialogCard_.get(); }

private:
    World& world_;
    Ref<ModalCard> adCard_, dialogCard_;
    HouseAds* ads_ = nullptr;
    NativeDialog* dialog_ = nullptr;
    int dialogListener_ = 0;
};

// Makes the presenters once and wires them; call after the platform services are in the world.
UIPresenters& InstallUIPresenters(World& world);

}  // namespace engine::platform
