#pragma once
// The level table of an environment scene: switches on exactly the activity of the stored level.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/scene_singleton.h"

namespace game {

class Activity;

struct ActivityData {
    int LevelIndex = 0;
    engine::Ref<game::Activity> m_Activity;
};

class ActivityManager : public engine::Component, public SceneSingleton<ActivityManager> {
public:
    std::vector<ActivityData> Activity;
    engine::Ref<game::Activity> currentActivity;

    // Plain accessor: the registered manager, no search.
    static ActivityManager* Instance(engine::World& w) { return Slot(w); }

    void Init() { NextActivity(); }
    void NextActivity();
    void CurrentActivityComplete();
    void CurrentActivityFailed();
    void Next();
    void NexActivityUnlock();
    void timescale(float t);

    // The same rules on the preference store alone, for callers in scenes without a manager.
    static void AdvanceLevel(engine::World& w);
    static void UnlockNext(engine::World& w);

    void Awake() override { RegisterSingleton(this); }
};

}  // namespace game
