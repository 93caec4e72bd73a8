#pragma once
// Loads the level's environment scene additively into "Gameplay" behind the loading screen, then
// starts the level's activity and hands the environment's cutscene canvas to the HUD.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/scene_singleton.h"

namespace engine {
class Rigidbody;
class Slider;
class Text;
namespace data {
class AsyncOperation;
}
}  // namespace engine

namespace game {

class UIManager;

class EnvironmentSceneLoadManager : public engine::Component, public SceneSingleton<EnvironmentSceneLoadManager> {
public:
    std::vector<std::string> sceneName;
    engine::Ref<UIManager> m_UIManager;
    std::shared_ptr<engine::data::AsyncOperation> operation;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::Slider> LoadingSlider;
    engine::Ref<engine::Text> LoadingText;

    // Searching accessor.
    static EnvironmentSceneLoadManager* Instance(engine::World& w) { return Search(w); }

    // Loads the environment named by the stored environment index.
    void Init();
    void LoadScene(const std::string& str) { LoadingScene(str); }
    void LoadingScene(const std::string& scene);
    void InitActivtityManager();

    // The bar's share for a load's progress: the platform holds at 0.9 until activation.
    static float BarValue(float progress);
    // "57%": the share as a rounded whole percentage.
    static std::string PercentText(float share);

    void Awake() override { RegisterSingleton(this); }
    void Start() override { Init(); }

private:
    engine::Routine Load(std::string scene);
};

}  // namespace game
