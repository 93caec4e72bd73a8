#pragma once
// Runs IfFirstTime only the first time a situation is met, remembered under the preference Pref.
#include <string>

#include "engine/core/component.h"
#include "engine/events/event_list.h"

namespace game {

class TutorialPrefCheck : public engine::Component {
public:
    std::string Pref;
    engine::EventList IfFirstTime;

    void Check();
    // 0 makes the next Check run again.
    void ChangeStatus(int status);
};

}  // namespace game
