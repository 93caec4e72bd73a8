/*
 * Moves the alpha of one CanvasGroup over time. DoFading runs MainFade, which blocks raycasts,
 * waits, fades and then fires OnFadeEnd; DoFadeIn and DoFadeOut run SimpleFade, which only moves
 * the alpha. FadeCall reaches the overlay through Fading::Instance and pairs the two simple fades
 * around a wait.
 */
#include "game/core/fading.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "game/core/approx.h"
#include "game/core/game_manager.h"

namespace game {

void Fading::Awake() {
    RegisterSingleton(this);
    // Must be queued in Awake, because GameManager runs its init list from Start.
    if (InitFromGameManager) GameManager::AddInit(world(), BoundCallback::Bind<&Fading::Init>(this));
}

void Fading::Start() {
    if (!InitFromGameManager) Init();
}

void Fading::Init() {
    if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1, 1);
}

void Fading::DoFading(FadingMode Mode, float Speed, float wait) {
    // A fade stopped here never reaches its OnFadeEnd call.
    StopAllRoutines();
    StartRoutine(MainFade(Mode, Speed, wait));
}

void Fading::DoFadeIn(float speed) { StartRoutine(SimpleFade(0, 1, speed)); }
void Fading::DoFadeOut(float speed) { StartRoutine(SimpleFade(1, 0, speed)); }

engine::Routine Fading::MainFade(FadingMode mode, float speed, float wait) {
    if (!Fader) {
        engine::Log::Error(engine::Str(gameObject().path(), ": Fading has no Fader"));
        co_return;
    }
    Fader->SetBlocksRaycasts(true);
    // Starts at the end opposite the target: FadeOut goes from 1 to 0, FadeIn from 0 to 1.
    Fader->SetAlpha(mode == FadingMode::FadeOut ? 1.0f : 0.0f);
    Fader->gameObject().SetActive(true);
    co_await engine::Seconds(wait);
    // The enum values double as the target alpha, so renumbering them would break the fade.
    const float target = float(int(mode));
    for (;;) {
        // Tested again on each pass, since the overlay may be destroyed during a wait.
        if (!Fader) co_return;
        if (Approximately(Fader->alpha, target)) {
            // Snaps to the exact target and releases raycasts before the listeners run, so they
            // see a finished fade.
            Fader->SetAlpha(target);
            Fader->SetBlocksRaycasts(false);
            OnFadeEnd.Invoke();
            co_return;
        }
        // Speed is alpha per second: 1 takes one second for a full fade, 2 takes half a second.
        Fader->SetAlpha(engine::MoveTowards(Fader->alpha, target, world().time().deltaTime() * speed));
        co_await engine::NextFrame();
    }
}

engine::Routine Fading::SimpleFade(float from, float to, float speed) {
    if (!Fader) {
        engine::Log::Error(engine::Str(gameObject().path(), ": Fading has no Fader"));
        co_return;
    }
    Fader->SetAlpha(from);
    Fader->gameObject().SetActive(true);
    while (Fader && !Approximately(Fader->alpha, to)) {
        Fader->SetAlpha(engine::MoveTowards(Fader->alpha, to, world().time().deltaTime() * speed));
        co_await engine::NextFrame();
    }
}

void FadeCall::Fade(float t) { StartRoutine(DarkenWaitBrighten(t)); }

engine::Routine FadeCall::DarkenWaitBrighten(float t) {
    Fading* fading = Fading::Instance(world());
    if (!fading) {
        engine::Log::Error(engine::Str(gameObject().path(), ": FadeCall finds no Fading"));
        co_return;
    }
    fading->DoFadeIn(Speed);
    // The wait includes the darkening: Speed 1 and t 3 give one second of fading and two of full
    // dark.
    co_await engine::Seconds(t);
    // Looked up again because the overlay may have gone during the wait.
    if ((fading = Fading::Instance(world()))) fading->DoFadeOut(Speed);
}

}  // namespace game
