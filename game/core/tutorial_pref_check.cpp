/*
 * Gates a one-time event list behind a stored integer.
 */
#include "game/core/tutorial_pref_check.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/prefs.h"

namespace game {

namespace {
bool HasKey(const TutorialPrefCheck& c) {
    if (!c.Pref.empty()) return true;
    engine::Log::Error(engine::Str(c.gameObject().path(), ": TutorialPrefCheck has no Pref"));
    return false;
}
}  // namespace

void TutorialPrefCheck::Check() {
    // Any nonzero value counts as already seen. An empty Pref also ends here, so the list does not
    // run without a key to remember it by.
    if (!HasKey(*this) || Prefs::Get(world(), Pref.c_str()) != 0) return;
    IfFirstTime.Invoke();
    Prefs::Set(world(), Pref.c_str(), 1);
}

void TutorialPrefCheck::ChangeStatus(int status) {
    if (HasKey(*this)) Prefs::Set(world(), Pref.c_str(), status);
}

}  // namespace game
