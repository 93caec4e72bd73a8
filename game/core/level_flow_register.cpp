/*
 * Describes the level-flow types to the reflection registry, so that their fields and methods can
 * be reached by string name. RegisterLevelFlowTypes is the entry point; it hands the same registry
 * to three static helpers, split by subject, and keeps no state. The helpers chain fields and ops
 * onto the type they name. The compiler checks the member pointers but not the strings beside
 * them, so a mistyped name still builds and shows up only on lookup.
 */
#include "game/core/level_flow_register.h"

#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/registry.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/counter.h"
#include "game/core/environment_scene_load_manager.h"
#include "game/core/fading.h"
#include "game/core/instance_manager.h"
#include "game/core/timer.h"
#include "game/core/to_do_list.h"
#include "game/core/tutorial_pref_check.h"
#include "game/core/ui_manager.h"
#include "game/presentation/path_manager.h"
#include "game/presentation/path_markers.h"

namespace game {

static void RegisterFacadeAndLoading(engine::reflect::Registry& r) {
    // ShowAds and ShowRewarded have empty bodies but are registered, so a call by either name is
    // found and does nothing. The private typer_ is left out, since ChangeTask creates it at run
    // time.
    r.type<InstanceManager>("InstanceManager")
        .field("TaskText", &InstanceManager::TaskText)
        .field("TimelineCanvas", &InstanceManager::TimelineCanvas)
        .op("ChangeHint", &InstanceManager::ChangeHint)
        .op("ChangeTask", &InstanceManager::ChangeTask)
        .op("SkipLevel", &InstanceManager::SkipLevel)
        .op("Pause", &InstanceManager::Pause)
        .op("SetPlayerPosition", &InstanceManager::SetPlayerPosition)
        .op("CarTrigger", &InstanceManager::CarTrigger)
        .op("DriveCar", &InstanceManager::DriveCar)
        .op("ChangeToDriveMode", &InstanceManager::ChangeToDriveMode)
        .op("MakeChild", &InstanceManager::MakeChild)
        .op("UnChild", &InstanceManager::UnChild)
        .op("InputRIgState", &InstanceManager::InputRIgState)
        .op("LastLevel", &InstanceManager::LastLevel)
        .op("ShowAds", &InstanceManager::ShowAds)
        .op("ShowRewarded", &InstanceManager::ShowRewarded);

    // The op InitActivtityManager is spelled exactly like its method; a new spelling means
    // changing the method, this string and whatever refers to it by name.
    r.type<EnvironmentSceneLoadManager>("EnvironmentSceneLoadManager")
        .field("sceneName", &EnvironmentSceneLoadManager::sceneName)
        .field("m_UIManager", &EnvironmentSceneLoadManager::m_UIManager)
        .field("m_Rigidbody", &EnvironmentSceneLoadManager::m_Rigidbody)
        .field("Loading", &EnvironmentSceneLoadManager::Loading)
        .field("LoadingSlider", &EnvironmentSceneLoadManager::LoadingSlider)
        .field("LoadingText", &EnvironmentSceneLoadManager::LoadingText)
        .op("Init", &EnvironmentSceneLoadManager::Init)
        .op("LoadScene", &EnvironmentSceneLoadManager::LoadScene)
        .op("LoadingScene", &EnvironmentSceneLoadManager::LoadingScene)
        .op("InitActivtityManager", &EnvironmentSceneLoadManager::InitActivtityManager);

    // Pairs names with values, so a new enumerator stays unknown by name until it gets a pair
    // here.
    r.enumeration<FadingMode>("FadingMode", {{"FadeOut", FadingMode::FadeOut}, {"FadeIn", FadingMode::FadeIn}});
    r.type<Fading>("Fading")
        .field("InitFromGameManager", &Fading::InitFromGameManager)
        .field("Fader", &Fading::Fader)
        .field("FadeOutOnLoad", &Fading::FadeOutOnLoad)
        .field("OnFadeEnd", &Fading::OnFadeEnd)
        .op("Init", &Fading::Init)
        .op("DoFadingDo", &Fading::DoFadingDo)
        .op("DoFadeIn", &Fading::DoFadeIn)
        .op("DoFadeOut", &Fading::DoFadeOut);
    r.type<FadeCall>("FadeCall").field("Speed", &FadeCall::Speed).field("wait", &FadeCall::wait).op("Fade", &FadeCall::Fade);
}

static void RegisterGuidePath(engine::reflect::Registry& r) {
    // These two are registered bare: they can be found by type name, but offer no fields or ops.
    r.type<PathTarget>("PathTarget");
    r.type<PathFollow>("PathFollow");
    r.type<Curve>("Curve").field("points", &Curve::points);
    // AssignPath goes in through opFn with a lambda, which fixes the call to the form without
    // arguments; the other ops pass the method pointer itself. FindPath is also what
    // InstanceManager::ChangeHint calls after a new hint, so it can run without this op being
    // wired.
    r.type<PathManager>("PathManager")
        .field("m_PlayerNode", &PathManager::m_PlayerNode)
        .field("m_TargetNode", &PathManager::m_TargetNode)
        .field("pathOffset", &PathManager::pathOffset)
        .field("pathWidth", &PathManager::pathWidth)
        .field("pathTime", &PathManager::pathTime)
        .field("pathAlpha", &PathManager::pathAlpha)
        .field("followSpeed", &PathManager::followSpeed)
        .field("GradientColor", &PathManager::GradientColor)
        .field("pathMaterial", &PathManager::pathMaterial)
        .field("textreMode", &PathManager::textreMode)
        .field("hasFollowTrail", &PathManager::hasFollowTrail)
        .field("followObject", &PathManager::followObject)
        .field("corners", &PathManager::corners)
        .field("pathLine", &PathManager::pathLine)
        .field("canFindPath", &PathManager::canFindPath)
        .field("pathTrail", &PathManager::pathTrail)
        .field("pathtargets", &PathManager::pathtargets)
        .op("InitPath", &PathManager::InitPath)
        .op("FindPath", &PathManager::FindPath)
        .opFn("AssignPath", [](PathManager& p) { p.AssignPath(); })
        .op("DeletePath", &PathManager::DeletePath);
}

static void RegisterLevelLogic(engine::reflect::Registry& r) {
    r.type<Counter>("Counter")
        .field("countTxt", &Counter::countTxt)
        .field("count", &Counter::count)
        .op("TaskDone", &Counter::TaskDone)
        .op("CheckCount", &Counter::CheckCount);
    // timeRemaining and timerIsRunning are registered beside TotalTime, so these names are part of
    // the type's outward face and not free to rename.
    r.type<Timer>("Timer")
        .field("TotalTime", &Timer::TotalTime)
        .field("timeRemaining", &Timer::timeRemaining)
        .field("timerIsRunning", &Timer::timerIsRunning)
        .field("timeText", &Timer::timeText)
        .field("OnTimerEndEvents", &Timer::OnTimerEndEvents)
        .op("StartTimer", &Timer::StartTimer)
        .op("DisplayTime", &Timer::DisplayTime);
    r.type<TutorialPrefCheck>("TutorialPrefCheck")
        .field("Pref", &TutorialPrefCheck::Pref)
        .field("IfFirstTime", &TutorialPrefCheck::IfFirstTime)
        .op("Check", &TutorialPrefCheck::Check)
        .op("ChangeStatus", &TutorialPrefCheck::ChangeStatus);

    r.enumeration<State>("State", {{"UnChecked", State::UnChecked}, {"Done", State::Done}});
    r.record<TextObject>("TextObject")
        .field("s", &TextObject::s)
        .field("state", &TextObject::state)
        .field("show", &TextObject::show)
        .field("deleteQuestion", &TextObject::deleteQuestion);
    r.settings<ToDoList>("ToDoList").field("title", &ToDoList::title).field("textList", &ToDoList::textList);
}

// A new level-flow type needs an entry in one of these helpers before it can be found by name.
void RegisterLevelFlowTypes(engine::reflect::Registry& r) {
    RegisterFacadeAndLoading(r);
    RegisterGuidePath(r);
    RegisterLevelLogic(r);
}

}  // namespace game
