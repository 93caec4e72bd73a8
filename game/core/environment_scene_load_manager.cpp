/*
 * Loads an environment scene over several frames and then starts its level. Start leads through
 * Init, which turns the stored index into a scene name, to the Load routine, which drives the
 * loading screen. Only after a successful load does it start the activity and connect the HUD,
 * since both need objects from the new scene.
 */
#include "game/core/environment_scene_load_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_manager.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/activity_manager.h"
#include "game/core/instance_manager.h"
#include "game/core/prefs.h"
#include "game/core/ui_manager.h"
#include "game/frontend/pref_keys.h"

namespace game {

// A progress of 0.45 fills half the bar, and 0.9 or more fills it completely.
float EnvironmentSceneLoadManager::BarValue(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

std::string EnvironmentSceneLoadManager::PercentText(float share) {
    return std::to_string(std::lround(double(share) * 100)) + "%";
}

void EnvironmentSceneLoadManager::Init() {
    const int index = Prefs::Get(world(), PrefKeys::EnironmentIndex);
    // Checked before indexing; a bad stored index logs an error and loads nothing.
    if (index < 0 || index >= int(sceneName.size())) {
        engine::Log::Error(engine::Str(gameObject().path(), ": EnvironmentSceneLoadManager: environment index ", index,
                                       " is outside sceneName (", sceneName.size(), " names)"));
        return;
    }
    LoadingScene(sceneName[size_t(index)]);
}

void EnvironmentSceneLoadManager::LoadingScene(const std::string& scene) { StartRoutine(Load(scene)); }

void EnvironmentSceneLoadManager::InitActivtityManager() {
    // This accessor does not search, so the manager must already have registered itself in its
    // Awake.
    if (auto* am = ActivityManager::Instance(world())) {
        am->Init();
    } else {
        engine::Log::Error("the environment has no ActivityManager: no level starts");
    }
}

// The name is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine EnvironmentSceneLoadManager::Load(std::string scene) {
    auto* sm = world().Get<engine::data::SceneManager>();
    if (!sm) {
        engine::Log::Error(engine::Str("cannot load ", scene, ": no scene manager"));
        co_return;
    }
    // A time scale left at 0 by a pause would otherwise carry over into the new level.
    world().time().SetTimeScale(1);
    sm->UnloadUnusedAssets();
    if (Loading) Loading->SetActive(true);
    operation = sm->LoadAsync(scene, engine::data::LoadSceneMode::Additive);
    // The local copy keeps this load's operation alive and in view even if another load replaces
    // the member.
    const auto op = operation;
    while (!op->isDone()) {
        const float p = BarValue(op->progress());
        if (LoadingSlider) LoadingSlider->SetValue(p);
        if (LoadingText) LoadingText->SetText(PercentText(p));
        co_await engine::NextFrame();
    }
    // Tested once the operation is done, because a failed load also ends the loop above.
    if (op->failed()) {
        // the loading screen stays up: there is no level to show
        engine::Log::Error(engine::Str("loading the environment ", scene, " failed"));
        co_return;
    }
    if (Loading) Loading->SetActive(false);
    InitActivtityManager();
    auto* hud = UIManager::Instance(world());
    auto* facade = InstanceManager::Instance(world());
    // Needs both sides; if either is absent the HUD's canvas stays as it was.
    if (hud && facade) hud->TimelineCanvas = facade->TimelineCanvas;
}

}  // namespace game
