/*
 * Registers the core game types with the reflection registry: managers, activities and the pieces
 * that turn engine callbacks into authored event lists. RegisterCoreGameTypes passes one registry
 * through three static helpers; the level-flow types have their own entry point,
 * RegisterLevelFlowTypes. Small data entries such as ZooCar go in through record, the rest through
 * type, with members chained on as fields or ops. The string is the name the registry knows and
 * the pointer is what it reaches, so the two must be kept in step when a member is renamed.
 */
#include "game/core/register.h"

#include "engine/reflect/registry.h"
#include "game/core/activity.h"
#include "game/core/activity_manager.h"
#include "game/core/animation_event_triggers.h"
#include "game/core/button_events_assign.h"
#include "game/core/button_invoker.h"
#include "game/core/conditional_trigger_events.h"
#include "game/core/delay_trigger_event.h"
#include "game/core/event_triggers.h"
#include "game/core/game_manager.h"
#include "game/core/look_at_trigger.h"
#include "game/core/make_child_event.h"
#include "game/core/on_mouse_down_events.h"
#include "game/core/trigger_events.h"
#include "game/core/ui_manager.h"
#include "game/frontend/save_manager.h"

// Full definitions for the reference fields below.
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/vehicle.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/characters/action_trigger.h"
#include "game/characters/controller_input_manager.h"
#include "game/characters/state_ik.h"

namespace game {

static void RegisterManagers(engine::reflect::Registry& r) {
    // An entry's place in the Cars list is the index that DriveCar takes: DriveCar(0) uses the
    // first ZooCar, DriveCar(1) the second. Reordering the list therefore changes which vehicle
    // existing calls pick.
    r.record<ZooCar>("ZooCar").field("Car", &ZooCar::Car).field("Act", &ZooCar::Act);
    // Car, Act and Controller are not listed, as they are filled at run time: DriveCar takes the
    // first two from Cars and TakeController finds the third. MakeChild needs both container and
    // currentobject and returns at once if one is empty; UnChild also switches Trigger back on.
    // With an empty Cars list, a DriveCar call ends in an error line.
    r.type<GameManager>("GameManager")
        .field("PlayerLookAtTarget", &GameManager::PlayerLookAtTarget)
        .field("Player", &GameManager::Player)
        .field("maleChar", &GameManager::maleChar)
        .field("FemaleChar", &GameManager::FemaleChar)
        .field("maleAvatar", &GameManager::maleAvatar)
        .field("FemaleAvatar", &GameManager::FemaleAvatar)
        .field("FemaleController", &GameManager::FemaleController)
        .field("Cars", &GameManager::Cars)
        .field("container", &GameManager::container)
        .field("currentobject", &GameManager::currentobject)
        .field("Trigger", &GameManager::Trigger)
        .op("InitAllBehavior", &GameManager::InitAllBehavior)
        .op("SwitchToOtherPlayer", &GameManager::SwitchToOtherPlayer)
        .op("ResetGame", &GameManager::ResetGame)
        .op("SetControlls", &GameManager::SetControlls)
        .op("SetPlayerPosition", &GameManager::SetPlayerPosition)
        .op("TimeScale", &GameManager::TimeScale)
        .op("DriveCar", &GameManager::DriveCar)
        .op("ChangeToDriveMode", &GameManager::ChangeToDriveMode)
        .op("MakeChild", &GameManager::MakeChild)
        .op("UnChild", &GameManager::UnChild)
        .op("ShowAdds", &GameManager::ShowAdds)
        .op("RewardedAds", &GameManager::RewardedAds)
        .op("GoogleAnalytic", &GameManager::GoogleAnalytic)
        .op("RateUs", &GameManager::RateUs);

    // Some of these members are also driven through InstanceManager: Pause opens PausePanel, and
    // LastLevel hides NextLevelBtn and shows RandomLevelBtn. TimelineCanvas here is a different
    // field from InstanceManager's of the same name, which is the one Pause hides.
    // ChangeToDriveMode is one step of GameManager's method of that name, where the body, car and
    // camera steps sit.
    r.type<UIManager>("UIManager")
        .field("InitFromGameManager", &UIManager::InitFromGameManager)
        .field("ActionButton", &UIManager::ActionButton)
        .field("ControlsGroup", &UIManager::ControlsGroup)
        .field("HUDIndicatorGroup", &UIManager::HUDIndicatorGroup)
        .field("TimelineCanvas", &UIManager::TimelineCanvas)
        .field("HintPanel", &UIManager::HintPanel)
        .field("PlayerControls", &UIManager::PlayerControls)
        .field("CarControls", &UIManager::CarControls)
        .field("inputRig", &UIManager::inputRig)
        .field("RewardCoinsTxt", &UIManager::RewardCoinsTxt)
        .field("MissionRewardTxt", &UIManager::MissionRewardTxt)
        .field("HintTxt", &UIManager::HintTxt)
        .field("MissionCompletePanel", &UIManager::MissionCompletePanel)
        .field("MissionFailedPanel", &UIManager::MissionFailedPanel)
        .field("PausePanel", &UIManager::PausePanel)
        .field("ButtonSound", &UIManager::ButtonSound)
        .field("SkipLevelBtn", &UIManager::SkipLevelBtn)
        .field("NextLevelBtn", &UIManager::NextLevelBtn)
        .field("RandomLevelBtn", &UIManager::RandomLevelBtn)
        .field("Loading", &UIManager::Loading)
        .field("LoadingSlider", &UIManager::LoadingSlider)
        .field("LoadingText", &UIManager::LoadingText)
        .field("isFocus", &UIManager::isFocus)
        .field("DoubleCoins", &UIManager::DoubleCoins)
        .op("Init", &UIManager::Init)
        .op("HudFader", &UIManager::HudFader)
        .op("Focus", &UIManager::Focus)
        .op("MissionComplete", &UIManager::MissionComplete)
        .op("MissionFailed", &UIManager::MissionFailed)
        .op("ChangeToDriveMode", &UIManager::ChangeToDriveMode)
        .op("ChangeHint", &UIManager::ChangeHint)
        .op("InputRIgState", &UIManager::InputRIgState)
        .op("TimelineCanvasHandle", &UIManager::TimelineCanvasHandle)
        .op("Resume", &UIManager::Resume)
        .op("Restart", &UIManager::Restart)
        .op("LoadScene", &UIManager::LoadScene)
        .op("Next", &UIManager::Next)
        .op("RandomLevel", &UIManager::RandomLevel)
        .op("SkipLevel", &UIManager::SkipLevel)
        .op("LoadingScene", &UIManager::LoadingScene)
        .op("PressButton", &UIManager::PressButton);

    // SaveManager's header is in game/frontend, yet its registration lives here, so a change to
    // its members has to be followed in this place.
    r.type<SaveManager>("SaveManager")
        .field("Cashtxt", &SaveManager::Cashtxt)
        .op("AddCash", &SaveManager::AddCash)
        .op("UpdateCashText", &SaveManager::UpdateCashText)
        .op("Init", &SaveManager::Init);
}

static void RegisterActivities(engine::reflect::Registry& r) {
    // The cast names the ActivityComplete overload that takes one float, because the address of an
    // overloaded method alone does not say which one is meant.
    r.type<Activity>("Activity")
        .field("PlayerInitPosition", &Activity::PlayerInitPosition)
        .field("Cash", &Activity::Cash)
        .field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
        .field("OnInit", &Activity::OnInit)
        .field("OnComplete", &Activity::OnComplete)
        .field("OnFailed", &Activity::OnFailed)
        .field("UI", &Activity::UI)
        .op("Init", &Activity::Init)
        .op("OnActivityInit", &Activity::OnActivityInit)
        .op("ActivityComplete", static_cast<void (Activity::*)(float)>(&Activity::ActivityComplete))
        .op("ActivityFailed", &Activity::ActivityFailed);
    r.record<ActivityData>("ActivityData")
        .field("LevelIndex", &ActivityData::LevelIndex)
        .field("m_Activity", &ActivityData::m_Activity);
    // The field string Activity is the same word as the type name registered above; here it names
    // a member of ActivityManager. The op timescale differs in case from GameManager's TimeScale,
    // and NexActivityUnlock follows the method's spelling, so copy these strings as they stand.
    r.type<ActivityManager>("ActivityManager")
        .field("Activity", &ActivityManager::Activity)
        .field("currentActivity", &ActivityManager::currentActivity)
        .op("Init", &ActivityManager::Init)
        .op("NextActivity", &ActivityManager::NextActivity)
        .op("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete)
        .op("CurrentActivityFailed", &ActivityManager::CurrentActivityFailed)
        .op("Next", &ActivityManager::Next)
        .op("NexActivityUnlock", &ActivityManager::NexActivityUnlock)
        .op("timescale", &ActivityManager::timescale);
}

static void RegisterEventWiring(engine::reflect::Registry& r) {
    // Four event lists and no ops, so nothing here can be started by name. OnDisableEvents is
    // plural where the other three are singular.
    r.type<EventTriggers>("EventTriggers")
        .field("OnAwakeEvent", &EventTriggers::OnAwakeEvent)
        .field("OnEnableEvent", &EventTriggers::OnEnableEvent)
        .field("OnStartEvent", &EventTriggers::OnStartEvent)
        .field("OnDisableEvents", &EventTriggers::OnDisableEvents);
    // OnEnableEvent is also a field of EventTriggers; the names are chained onto their own type,
    // so the two stay apart.
    r.type<EventTriggersDelay>("EventTriggersDelay")
        .field("EnableDelay", &EventTriggersDelay::EnableDelay)
        .field("OnEnableEvent", &EventTriggersDelay::OnEnableEvent);
    r.type<ConditionalTriggerEvents>("ConditionalTriggerEvents")
        .field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent)
        .op("OnEvent", &ConditionalTriggerEvents::OnEvent);
    // The enter and exit sides mirror each other: an event list, a conditional list, an add op and
    // a remove op. A new member on one side calls for its twin.
    r.type<TriggerEvents>("TriggerEvents")
        .field("TriggerTags", &TriggerEvents::TriggerTags)
        .field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
        .field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
        .field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
        .field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents)
        .op("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
        .op("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
        .op("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
        .op("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
    // Events is an op here, whereas in DelayTriggerEvent the same word names a field, so check the
    // type before the name.
    r.type<ButtonEventsAssign>("ButtonEventsAssign")
        .field("Button", &ButtonEventsAssign::Button)
        .field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
        .field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents)
        .op("AssignEvents", &ButtonEventsAssign::AssignEvents)
        .op("AssignCustomEvent", &ButtonEventsAssign::AssignCustomEvent)
        .op("CancelEvents", &ButtonEventsAssign::CancelEvents)
        .op("RemoveCustomEvent", &ButtonEventsAssign::RemoveCustomEvent)
        .op("Events", &ButtonEventsAssign::Events)
        .op("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
        .op("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
    // OnClickInvokeButtton has three t's in the method and in the string alike.
    r.type<ButtonInvoker>("ButtonInvoker")
        .field("Button", &ButtonInvoker::Button)
        .op("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
    // No op is needed, since the OnPointerDown override invokes OnClick.
    r.type<OnMouseDownEvents>("OnMouseDownEvents").field("OnClick", &OnMouseDownEvents::OnClick);
    // EventCallBack and OnEventCallBack differ by two letters, and a string put beside the wrong
    // pointer would still compile.
    r.record<AnimationEvents>("AnimationEvents")
        .field("EventCallBack", &AnimationEvents::EventCallBack)
        .field("OnEventCallBack", &AnimationEvents::OnEventCallBack);
    r.type<AnimationEventTriggers>("AnimationEventTriggers")
        .field("AnimationCallBacks", &AnimationEventTriggers::AnimationCallBacks)
        .op("EventTrigger", &AnimationEventTriggers::EventTrigger);
    // foucsAuto is the member's own spelling, repeated in the string.
    r.type<DelayTriggerEvent>("DelayTriggerEvent")
        .field("Events", &DelayTriggerEvent::Events)
        .field("FocusPoint", &DelayTriggerEvent::FocusPoint)
        .field("foucsAuto", &DelayTriggerEvent::foucsAuto)
        .field("TimerText", &DelayTriggerEvent::TimerText)
        .field("IgnoreTimeScale", &DelayTriggerEvent::IgnoreTimeScale)
        .op("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
    // LookAt and CheckTags are not registered, so by name only the data is reachable; the turning
    // is set off by OnTriggerEnter. TriggerTags starts from PlayerTagOnly() unless other tags are
    // given.
    r.type<LookAtTrigger>("LookAtTrigger")
        .field("TriggerTags", &LookAtTrigger::TriggerTags)
        .field("Looker", &LookAtTrigger::Looker)
        .field("OnTriggerEnterEvent", &LookAtTrigger::OnTriggerEnterEvent)
        .field("OnTriggerExitEvent", &LookAtTrigger::OnTriggerExitEvent);
    // Same shape as LookAtTrigger without Looker: the object to move is the collider that enters,
    // so there is no target to author.
    r.type<MakeChildEvent>("MakeChildEvent")
        .field("TriggerTags", &MakeChildEvent::TriggerTags)
        .field("OnTriggerEnterEvent", &MakeChildEvent::OnTriggerEnterEvent)
        .field("OnTriggerExitEvent", &MakeChildEvent::OnTriggerExitEvent);
}

// A new core type needs an entry in one of these helpers before its name can be found.
void RegisterCoreGameTypes(engine::reflect::Registry& r) {
    RegisterManagers(r);
    RegisterActivities(r);
    RegisterEventWiring(r);
}

}  // namespace game
