/*
 * Keeps the cash labels in step with the stored balance. SetCash reads, adds, stores and then
 * refreshes the texts, in that order, because the label is built from the stored value.
 */
#include "game/frontend/save_manager.h"

#include <limits>
#include <string>

#include "engine/ui/text.h"
#include "game/core/prefs.h"
#include "game/frontend/pref_keys.h"

namespace game {

void SaveManager::Awake() {
    RegisterSingleton(this);
    UpdateCashText();
}

int SaveManager::Cash() const {
    return Prefs::Get(world(), PrefKeys::Cash);
}

void SaveManager::SetCash(int value) {
    // a balance near the limits must not wrap into its opposite sign
    const int64_t sum = int64_t(Cash()) + value;
    const int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // A balance of 2147483647 plus 5 stays at 2147483647.
    Prefs::Set(world(), PrefKeys::Cash, int32_t(sum < lo ? lo : sum > hi ? hi : sum));
    UpdateCashText();
}

void SaveManager::UpdateCashText() {
    if (Cashtxt.empty()) return;
    const std::string label = "$" + std::to_string(Cash());
    for (auto& t : Cashtxt)
        if (t) t->SetText(label);
}

}  // namespace game
