/*
 * Looks the preference store up in the world for the call and tolerates its absence.
 */
#include "game/core/prefs.h"

#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace game::Prefs {

using engine::platform::Preferences;

int32_t Get(engine::World& w, const char* key) {
    auto* p = w.Get<Preferences>();
    return p ? p->GetInt(key, 0) : 0;
}

void Set(engine::World& w, const char* key, int32_t value) {
    if (auto* p = w.Get<Preferences>()) {
        p->SetInt(key, value);
    } else {
        // Only a lost write is reported; reads and DeleteAll stay quiet without a store.
        engine::Log::Warning(engine::Str("no preference store: ", key, " not saved"));
    }
}

void DeleteAll(engine::World& w) {
    if (auto* p = w.Get<Preferences>()) p->DeleteAll();
}

}  // namespace game::Prefs
