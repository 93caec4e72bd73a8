/*
 * Runs a button's click list from code; without a button nothing happens.
 */
#include "game/core/button_invoker.h"

#include "engine/ui/button.h"

namespace game {

void ButtonInvoker::OnClickInvokeButtton() {
    if (Button) Button->onClick.Invoke();
}

}  // namespace game
