/*
 * Keeps the sub-task count and finishes the level through ActivityManager. TaskDone redraws the
 * line before testing the total, so "3/3" is visible during the wait.
 */
#include "game/core/counter.h"

#include <string>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/core/activity_manager.h"

namespace game {

void Counter::Display() {
    if (countTxt) countTxt->SetText("Animals : " + std::to_string(count) + "/" + std::to_string(kTotal));
}

void Counter::TaskDone() {
    ++count;
    Display();
    CheckCount();
}

void Counter::CheckCount() {
    if (count >= kTotal) StartRoutine(CompleteLater());
}

engine::Routine Counter::CompleteLater() {
    co_await engine::Seconds(4);
    // Looked up after the wait, so no manager pointer is held across the four seconds.
    if (auto* am = ActivityManager::Instance(world())) {
        am->CurrentActivityComplete();
    } else {
        engine::Log::Error("Counter: no ActivityManager to complete the level");
    }
}

}  // namespace game
