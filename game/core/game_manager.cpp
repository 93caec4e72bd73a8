/*
 * Drives the gameplay scene's start and its shared update lists. Participants add callbacks
 * through the static helpers; Start runs the init list once through InitAllBehavior, then Update
 * and FixedUpdate run the tick lists. The remaining methods pass requests on to preferences, the
 * HUD, the clock and AddsCalling, keeping ad and analytics exceptions away from callers.
 */
#include "game/core/game_manager.h"

#include <exception>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/adds_calling.h"
#include "game/core/prefs.h"
#include "game/core/ui_manager.h"

namespace game {

void GameManager::Awake() {
    RegisterSingleton(this);
}

void GameManager::Start() {
    InitAllBehavior();
}

void GameManager::Update() {
    m_TickUpdate.Invoke();
}

void GameManager::FixedUpdate() {
    m_FixedTickUpdate.Invoke();
}

void GameManager::AddTick(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_TickUpdate.Add(cb);
}
void GameManager::RemoveTick(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_TickUpdate.Remove(cb);
}
void GameManager::AddFixedTick(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_FixedTickUpdate.Add(cb);
}
void GameManager::RemoveFixedTick(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_FixedTickUpdate.Remove(cb);
}
// Callbacks must be added before Start; a later one waits until InitAllBehavior is called again.
void GameManager::AddInit(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_InitAllBehavior.Add(cb);
}

void GameManager::InitAllBehavior() {
    world().time().SetTargetFrameRate(60);
    TakeController();
    // Runs after the controller is taken and before walking mode is set, so the walking setup
    // below comes after whatever the callbacks changed.
    m_InitAllBehavior.Invoke();
    // The music is muted, not stopped; a scene without a "BGM" object or audio source skips this.
    if (auto* bgm = world().FindWithTag("BGM"))
        if (auto* music = bgm->GetComponent<engine::AudioSource>()) music->mute = true;
    SwitchToOtherPlayer();
    EnterWalkingControls();
    if (auto* ui = UIManager::Instance(world())) ui->ChangeToDriveMode(false);
}

void GameManager::ResetGame() {
    // The store is erased first, so whatever Restart leads to finds no old values.
    Prefs::DeleteAll(world());
    if (auto* ui = UIManager::Instance(world())) ui->Restart();
}

void GameManager::TimeScale(float time) {
    world().time().SetTimeScale(time);
}

void GameManager::ShowAdds() {
    engine::Log::Info("ShowingAdd");
    // AddsCalling already absorbs its own screen view failures; this catches exceptions from the
    // rest of the ad path.
    try {
        AddsCalling::Show_Ads(world());
    } catch (const std::exception&) {
        engine::Log::Info("ShowAdds");
    }
}

void GameManager::RewardedAds() {
    engine::Log::Info("ShowingRewardedVideo");
    try {
        AddsCalling::Show_Rewarded_Ads(world());
    } catch (const std::exception&) {
        engine::Log::Info("RewardedAds");
    }
}

void GameManager::GoogleAnalytic(const std::string& str) {
    // ScreenView throws without an analytics client; that is dropped here, and the name is logged
    // whether or not it was sent.
    try {
        AddsCalling::ScreenView(world(), str);
    } catch (const std::exception&) {
    }
    engine::Log::Info(str);
}

void GameManager::RateUs() {
    try {
        AddsCalling::Show_Rating(world());
    } catch (const std::exception&) {
    }
}

}  // namespace game
