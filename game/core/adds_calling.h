#pragma once
// The game's one path to the ad and analytics services. Failures never escape: the caller's fixed
// log line is written instead.
#include <string>

#include "engine/core/world.h"

namespace game {

struct AddsCalling {
    // Interstitial request with alternation: every second request is shown.
    static void Show_Ads(engine::World& w);
    // A full-screen ad now, when the advertising keys allow it.
    static void Hi_Ads(engine::World& w);
    static void Show_Rewarded_Ads(engine::World& w);
    static void Show_Rating(engine::World& w);
    // One analytics screen view; throws when it could not be sent (no analytics client).
    static void ScreenView(engine::World& w, const std::string& name);
};

}  // namespace game
