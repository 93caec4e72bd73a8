/*
 * Runs the gameplay HUD and moves the player between levels. While enabled, the manager sits in
 * the game manager's per-frame list, and each tick fades the HUD towards the state Focus last set.
 * Restart, Next and RandomLevel load the same scene, so the level to play is carried by
 * preferences that must be settled before loading starts. All scene changes go through
 * LoadingScene, which starts the Load coroutine.
 */
#include "game/core/ui_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/data/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/core/activity_manager.h"
#include "game/core/approx.h"
#include "game/core/game_manager.h"
#include "game/core/prefs.h"
#include "game/frontend/pref_keys.h"

namespace game {

namespace {
constexpr const char* kGameplay = "Gameplay";
}

void UIManager::Awake() {
    RegisterSingleton(this);
    // InitFromGameManager picks exactly one route to Init: queued here with the game manager, or
    // called directly from Start.
    if (InitFromGameManager) GameManager::AddInit(world(), BoundCallback::Bind<&UIManager::Init>(this));
}

void UIManager::Start() {
    if (!InitFromGameManager) Init();
}

void UIManager::Init() {
    gameManager = GameManager::Instance(world());
    if (ControlsGroup) ControlsGroup->SetAlpha(0);
    if (ActionButton) ActionButton->gameObject().SetActive(false);
}

void UIManager::AddUpdate() {
    GameManager::AddTick(world(), BoundCallback::Bind<&UIManager::TickUpdate>(this));
}

void UIManager::RemoveUpdate() {
    GameManager::RemoveTick(world(), BoundCallback::Bind<&UIManager::TickUpdate>(this));
}

void UIManager::HudFader() {
    const float target = isFocus ? 0.0f : 1.0f;
    // Alpha moves by at most the frame's delta time, so a full fade takes one second; a 0.02
    // second frame changes it by 0.02.
    const float step = world().time().deltaTime();
    for (auto* g : {ControlsGroup.get(), HUDIndicatorGroup.get()})
        if (g) g->SetAlpha(engine::MoveTowards(g->alpha, target, step));
}

void UIManager::Focus(bool focus) {
    isFocus = focus;
    // Focus may be called before Init has filled gameManager, so the instance is then looked up
    // directly.
    GameManager* gm = gameManager ? gameManager.get() : GameManager::Instance(world());
    if (gm) gm->SetControlls(!focus);
    if (ControlsGroup) ControlsGroup->SetInteractable(!focus);
}

void UIManager::MissionComplete(int Coins) {
    if (MissionCompletePanel) MissionCompletePanel->SetActive(true);
    ActivityManager::UnlockNext(world());
    if (MissionRewardTxt) MissionRewardTxt->SetText("X" + std::to_string(Coins));
    Focus(true);
}

void UIManager::MissionFailed() {
    if (MissionFailedPanel) MissionFailedPanel->SetActive(true);
    Focus(true);
}

void UIManager::ChangeToDriveMode(bool isDrive) {
    // The loops walk copies, so code run by switching an object can change the member lists
    // without invalidating the iteration.
    const auto walk = PlayerControls, car = CarControls;
    for (auto& o : walk)
        if (o) o->SetActive(!isDrive);
    for (auto& o : car)
        if (o) o->SetActive(isDrive);
}

void UIManager::ChangeHint(const std::string& str) {
    if (HintTxt) HintTxt->SetText(str);
    if (HintPanel) HintPanel->RestartById("Open");
}

void UIManager::InputRIgState(bool state) {
    if (inputRig) inputRig->SetEnabled(state);
}

void UIManager::TimelineCanvasHandle(bool State) {
    if (TimelineCanvas) TimelineCanvas->SetActive(State);
}

void UIManager::Resume() {
    // after the environment loads this is the scene facade's cutscene canvas
    if (TimelineCanvas) TimelineCanvas->SetActive(true);
}

void UIManager::Restart() {
    LoadingScene(kGameplay);
}

void UIManager::LoadScene(const std::string& str) {
    LoadingScene(str);
}

void UIManager::Next() {
    auto& w = world();
    // With 5 levels, Activity 3 still advances, while 4 is the last index and goes to a random
    // level. A total never written reads 0, which also takes the random branch.
    if (Prefs::Get(w, PrefKeys::Activity) >= Prefs::Get(w, PrefKeys::TotalLevels) - 1) {
        RandomLevel();
        return;
    }
    ActivityManager::AdvanceLevel(w);
    LoadingScene(kGameplay);
}

void UIManager::RandomLevel() {
    auto& w = world();
    const int total = Prefs::Get(w, PrefKeys::TotalLevels);
    // With one level or none there is nothing to draw from, so index 0 is stored.
    Prefs::Set(w, PrefKeys::Activity, total > 1 ? w.random().Range(0, total) : 0);
    LoadingScene(kGameplay);
}

void UIManager::SkipLevel() {
    auto& w = world();
    ActivityManager::UnlockNext(w);
    if (Prefs::Get(w, PrefKeys::Activity) < Prefs::Get(w, PrefKeys::TotalLevels) - 1) {
        Next();
    } else {
        RandomLevel();
    }
}

void UIManager::LoadingScene(const std::string& scene) {
    StartRoutine(Load(scene));
}

// The name is taken by value because the coroutine outlives its caller; a reference could dangle
// after the first wait.
engine::Routine UIManager::Load(std::string scene) {
    auto* sm = world().Get<engine::data::SceneManager>();
    if (!sm) {
        engine::Log::Error(engine::Str("cannot load ", scene, ": no scene manager"));
        co_return;
    }
    sm->UnloadUnusedAssets();
    // Resets any changed time scale, so the load does not run under a slowed or stopped clock.
    world().time().SetTimeScale(1);
    if (Loading) Loading->SetActive(true);
    operation = sm->LoadAsync(scene, engine::data::LoadSceneMode::Single);
    // The local pointer keeps this operation alive and polled even if another load replaces the
    // member during a wait.
    const auto op = operation;
    while (!op->isDone()) {
        // the platform holds progress at 0.9 until activation, so the bar is full just before the switch
        if (LoadingSlider) LoadingSlider->SetFillAmount(std::clamp(op->progress() / 0.9f, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    if (op->failed()) {
        // the old scene stays; a loading screen left up would lock the player out of it
        engine::Log::Error(engine::Str("loading ", scene, " failed"));
        if (Loading) Loading->SetActive(false);
    }
}

void UIManager::PressButton() {
    if (!ButtonSound) return;
    if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(ButtonSound);
}

bool UIManager::FloatBool(float value, float PositiveValue, float) {
    // Only closeness to PositiveValue matters; any other number, not just the negative value,
    // gives false.
    return Approximately(value, PositiveValue);
}

}  // namespace game
