/*
 * Declares the HUD manager that connects scene widgets to the game manager's dispatch. The widgets
 * are references that the methods test before use, so a scene may leave some of them empty.
 * Enabling and disabling the component joins and leaves the per-frame list, while Init runs once
 * through the route chosen by InitFromGameManager.
 */
#pragma once
// The gameplay HUD and the flow between levels: walking or vehicle controls, the focus fade, hints,
// the pause and end-of-mission panels, and next / random / skip / restart through a loading screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/scene_singleton.h"
#include "game/core/update_optimizer.h"

namespace engine {
class AudioClip;
class Button;
class CanvasGroup;
class Image;
class Text;
class TweenAnimation;
namespace data {
class AsyncOperation;
}
}  // namespace engine

namespace game {

class GameManager;

class UIManager : public engine::Component, public SceneSingleton<UIManager>, public IUpdateOptimizer {
public:
    // Read in both Awake and Start, so it must hold its final value before Awake; changing it
    // between them could run Init twice or not at all.
    bool InitFromGameManager = true;
    engine::Ref<engine::Button> ActionButton;
    // Starts at alpha 0 in Init and is faded in by HudFader unless focus is held.
    engine::Ref<engine::CanvasGroup> ControlsGroup;
    engine::Ref<engine::CanvasGroup> HUDIndicatorGroup;
    engine::Ref<engine::GameObject> TimelineCanvas;
    engine::Ref<engine::TweenAnimation> HintPanel;
    // Shown while walking and hidden while driving; CarControls is the reverse. Empty entries are
    // skipped.
    std::vector<engine::Ref<engine::GameObject>> PlayerControls;
    std::vector<engine::Ref<engine::GameObject>> CarControls;
    engine::Ref<engine::Component> inputRig;
    engine::Ref<engine::Text> RewardCoinsTxt;
    engine::Ref<engine::Text> MissionRewardTxt;
    engine::Ref<engine::Text> HintTxt;
    engine::Ref<engine::GameObject> MissionCompletePanel;
    engine::Ref<engine::GameObject> MissionFailedPanel;
    engine::Ref<engine::GameObject> PausePanel;
    std::shared_ptr<engine::AudioClip> ButtonSound;
    engine::Ref<engine::Button> SkipLevelBtn;
    engine::Ref<engine::Button> NextLevelBtn;
    engine::Ref<engine::Button> RandomLevelBtn;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::Image> LoadingSlider;
    engine::Ref<engine::Text> LoadingText;
    // The most recent load. Load polls its own copy, so replacing this does not disturb a wait in
    // progress.
    std::shared_ptr<engine::data::AsyncOperation> operation;
    // Filled by Init; Focus falls back to a lookup while it is empty.
    engine::Ref<GameManager> gameManager;
    // True while a panel or other focus holds the screen: the HUD fades out and player control is
    // off.
    bool isFocus = false;
    int DoubleCoins = 0;

    // Searching accessor.
    static UIManager* Instance(engine::World& w) { return Search(w); }

    void Init();
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override { HudFader(); }
    void HudFader();
    void Focus(bool focus);
    void MissionComplete(int Coins);
    void MissionFailed();
    void ChangeToDriveMode(bool isDrive);
    void ChangeHint(const std::string& str);
    void InputRIgState(bool state);
    void TimelineCanvasHandle(bool State);
    void Resume();
    void Restart();
    void LoadScene(const std::string& str);
    void Next();
    void RandomLevel();
    void SkipLevel();
    void LoadingScene(const std::string& scene);
    void PressButton();
    // Maps a flag to one of two numbers; FloatBool maps back by comparing with the positive one.
    static float BoolFloat(bool Value, float PositiveValue, float NegativeValue) {
        return Value ? PositiveValue : NegativeValue;
    }
    static bool FloatBool(float value, float PositiveValue, float NegativeValue);

    void Awake() override;
    void Start() override;
    // Paired with OnDisable so that each enable adds one list entry and each disable takes one
    // away.
    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }

private:
    engine::Routine Load(std::string scene);
};

}  // namespace game
