#pragma once
// The full-screen black overlay of "Gameplay": fades the screen to dark or back to the scene.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/events/event_list.h"
#include "game/core/scene_singleton.h"

namespace engine {
class CanvasGroup;
}

namespace game {

// The target opacity of a fade.
enum class FadingMode { FadeOut = 0, FadeIn = 1 };

class Fading : public engine::Component, public SceneSingleton<Fading> {
public:
    bool InitFromGameManager = true;
    engine::Ref<engine::CanvasGroup> Fader;
    bool FadeOutOnLoad = false;
    engine::EventList OnFadeEnd;

    // Searching accessor.
    static Fading* Instance(engine::World& w) { return Search(w); }

    void Init();
    // The last request wins: every fade running on the overlay stops first.
    void DoFading(FadingMode Mode, float Speed, float wait);
    void DoFadingDo() { DoFading(FadingMode::FadeOut, 1, 1); }
    // Plain fades: they leave raycast blocking alone and cancel nothing.
    void DoFadeIn(float speed);
    void DoFadeOut(float speed);

    void Awake() override;
    void Start() override;

private:
    engine::Routine MainFade(FadingMode mode, float speed, float wait);
    engine::Routine SimpleFade(float from, float to, float speed);
};

// Darkens the screen, waits, brightens it again (for cuts inside a level).
class FadeCall : public engine::Component {
public:
    float Speed = 1;
    float wait = 1;

    void Fade(float t);

private:
    engine::Routine DarkenWaitBrighten(float t);
};

}  // namespace game
