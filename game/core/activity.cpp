/*
 * Runs one level from placement and opening to completion or failure. Awake switches the object
 * off; switching it on later runs Init, which places the player and starts the Opening routine,
 * and that waits, resets the camera and fires OnInit. Completion and failure report to the
 * UIManager found in Init and fire their event lists.
 */
#include "game/core/activity.h"

#include "engine/core/game_object.h"
#include "game/core/game_manager.h"
#include "game/core/keeper_links.h"
#include "game/core/ui_manager.h"

namespace game {

void Activity::Awake() {
    // no level may run before the manager has chosen one
    gameObject().SetActive(false);
}

void Activity::Init() {
    UI = UIManager::Instance(world());
    auto* gm = GameManager::Instance(world());
    if (PlayerInitPosition && gm) gm->SetPlayerPosition(PlayerInitPosition.get());
    Analytic(" Activity Start");
    OnActivityInit();
}

void Activity::OnActivityInit() {
    StartRoutine(Opening());
}

engine::Routine Activity::Opening() {
    co_await engine::Seconds(OnInitDelayTimer);
    Links::CameraResetBack(world());
    OnInit.Invoke();
}

void Activity::ActivityComplete(float delay) {
    StartRoutine(DelayedComplete(delay));
}

engine::Routine Activity::DelayedComplete(float delay) {
    co_await engine::Seconds(delay);
    ActivityComplete();
}

void Activity::ActivityComplete() {
    if (auto* ui = UI.get()) ui->MissionComplete(Cash);
    OnComplete.Invoke();
    Analytic(" Activity Completed");
}

void Activity::ActivityFailed() {
    if (auto* ui = UI.get()) ui->MissionFailed();
    Analytic(" Activity Failed");
    OnFailed.Invoke();
}

void Activity::Analytic(const std::string& what) {
    // The texts passed in begin with a space because they are appended to the object's name, as in
    // "Level1 Activity Start".
    if (auto* gm = GameManager::Instance(world())) gm->GoogleAnalytic(name() + what);
}

}  // namespace game
