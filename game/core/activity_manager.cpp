/*
 * Picks the level to run from the stored Activity preference and passes on its outcome.
 * NextActivity switches on the first row whose LevelIndex matches, and the two Current methods
 * forward to that level and then call Show_Ads. Next and NexActivityUnlock only change stored
 * numbers, so a new level starts with a later NextActivity call.
 */
#include "game/core/activity_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/core/activity.h"
#include "game/core/adds_calling.h"
#include "game/core/prefs.h"
#include "game/frontend/pref_keys.h"

namespace game {

void ActivityManager::NextActivity() {
    // a copy: switching activities on and off runs their code, which may touch the table
    const auto table = Activity;
    // Levels go off before one goes on, so choosing the level already running restarts it through
    // its OnEnable.
    for (auto& row : table)
        if (row.m_Activity) row.m_Activity->gameObject().SetActive(false);
    const int level = Prefs::Get(world(), PrefKeys::Activity);
    for (auto& row : table) {
        if (row.LevelIndex != level) continue;
        if (!row.m_Activity) break;
        currentActivity = row.m_Activity;
        row.m_Activity->gameObject().SetActive(true);
        break;
    }
}

void ActivityManager::CurrentActivityComplete() {
    if (!currentActivity) return;
    currentActivity->ActivityComplete();
    AddsCalling::Show_Ads(world());
}

void ActivityManager::CurrentActivityFailed() {
    if (!currentActivity) return;
    currentActivity->ActivityFailed();
    AddsCalling::Show_Ads(world());
}

void ActivityManager::Next() {
    AdvanceLevel(world());
}

void ActivityManager::NexActivityUnlock() {
    UnlockNext(world());
}

void ActivityManager::AdvanceLevel(engine::World& w) {
    Prefs::Set(w, PrefKeys::Activity, Prefs::Get(w, PrefKeys::Activity) + 1);
}

void ActivityManager::UnlockNext(engine::World& w) {
    // replaying an older level never unlocks more
    const int unlocked = Prefs::Get(w, PrefKeys::UnlockLevel);
    // With both values at 3 the unlocked level becomes 4. Call this before AdvanceLevel: once
    // Activity has moved on to 4 it no longer equals 3, and nothing is unlocked.
    if (Prefs::Get(w, PrefKeys::Activity) == unlocked) Prefs::Set(w, PrefKeys::UnlockLevel, unlocked + 1);
}

void ActivityManager::timescale(float t) {
    world().time().SetTimeScale(t);
}

}  // namespace game
