#pragma once
// Clicks a button from an event list, authored entries and listeners alike.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
}

namespace game {

class ButtonInvoker : public engine::Component {
public:
    engine::Ref<engine::Button> Button;

    void OnClickInvokeButtton();
};

}  // namespace game
