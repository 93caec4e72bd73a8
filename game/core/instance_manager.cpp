/*
 * Passes level events on to the game, UI and path managers, looking the target up for the call
 * rather than holding a reference. Hud and Manager do the lookup and log the name of the failed
 * call, so a forward without its manager ends as a log line. The state kept here is small: the
 * task text, the cutscene canvas and one tween, made on the first ChangeTask and reused after
 * that.
 */
#include "game/core/instance_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/easing.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/core/game_manager.h"
#include "game/core/ui_manager.h"
#include "game/presentation/path_manager.h"

namespace game {

namespace {

// Each forward needs its manager; a missing one is an authoring error worth a line, not a crash.
UIManager* Hud(engine::World& w, const char* op) {
    auto* ui = UIManager::Instance(w);
    if (!ui) engine::Log::Error(engine::Str("InstanceManager.", op, ": no UIManager"));
    return ui;
}

GameManager* Manager(engine::World& w, const char* op) {
    auto* gm = GameManager::Instance(w);
    if (!gm) engine::Log::Error(engine::Str("InstanceManager.", op, ": no GameManager"));
    return gm;
}

}  // namespace

void InstanceManager::ChangeHint(const std::string& str) {
    if (auto* ui = Hud(world(), "ChangeHint")) ui->ChangeHint(str);
    // The path is searched for even when the hint found no UIManager, and a missing PathManager
    // passes without a log line.
    if (auto* path = PathManager::Instance(world())) path->FindPath();
}

void InstanceManager::ChangeTask(const std::string& str) {
    if (!TaskText) {
        engine::Log::Error(engine::Str(gameObject().path(), ": InstanceManager.ChangeTask: no TaskText"));
        return;
    }
    // Emptied before it is shown, so the previous task does not flash up.
    TaskText->SetText("");
    TaskText->gameObject().SetActive(true);
    if (!typer_) {
        // a tween of its own, so tweens authored on the task line are left alone
        typer_ = engine::Ref<engine::TweenAnimation>(TaskText->gameObject().AddComponent<engine::TweenAnimation>());
        typer_->kind = engine::TweenKind::Text;
        typer_->ease = engine::Ease::Linear;
        // Off, so that the tween waits for Restart, by which time its text and duration are set.
        typer_->autoPlay = false;
    }
    typer_->text = str;
    // One second whatever the length: 10 characters appear at 10 per second, 50 at 50.
    typer_->duration = 1;
    typer_->Restart();
}

void InstanceManager::SkipLevel() {
    if (auto* ui = Hud(world(), "SkipLevel")) {
        ui->PressButton();
        ui->SkipLevel();
    }
}

void InstanceManager::Pause() {
    if (auto* ui = Hud(world(), "Pause")) {
        ui->PressButton();
        if (ui->PausePanel) ui->PausePanel->SetActive(true);
    }
    // Outside the check above, because the canvas belongs to this level and is hidden even without
    // a UIManager.
    if (TimelineCanvas) TimelineCanvas->SetActive(false);
}

void InstanceManager::SetPlayerPosition(engine::Transform* t) {
    if (auto* gm = Manager(world(), "SetPlayerPosition")) gm->SetPlayerPosition(t);
}

void InstanceManager::CarTrigger(bool state) {
    if (auto* gm = Manager(world(), "CarTrigger"))
        if (gm->Trigger) gm->Trigger->SetActive(state);
}

void InstanceManager::DriveCar(int index) {
    if (auto* gm = Manager(world(), "DriveCar")) gm->DriveCar(index);
}

void InstanceManager::ChangeToDriveMode(bool isDrive) {
    if (auto* gm = Manager(world(), "ChangeToDriveMode")) gm->ChangeToDriveMode(isDrive);
}

void InstanceManager::MakeChild() {
    if (auto* gm = Manager(world(), "MakeChild")) gm->MakeChild();
}

void InstanceManager::UnChild() {
    if (auto* gm = Manager(world(), "UnChild")) gm->UnChild();
}

void InstanceManager::InputRIgState(bool state) {
    if (auto* ui = Hud(world(), "InputRIgState")) ui->InputRIgState(state);
}

void InstanceManager::LastLevel() {
    if (auto* ui = Hud(world(), "LastLevel")) {
        if (ui->NextLevelBtn) ui->NextLevelBtn->gameObject().SetActive(false);
        if (ui->RandomLevelBtn) ui->RandomLevelBtn->gameObject().SetActive(true);
    }
}

}  // namespace game
