/*
 * Checks how Fading moves the alpha of a CanvasGroup over time, when it blocks touches, and how
 * often it reports its end. FadeRig builds the overlay under a HUD, counts OnFadeEnd in ends, and
 * steps one frame so that the game manager can initialise the fading. The tests then request a
 * fade and step game time, comparing alpha before, during and after the expected duration.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "game/core/fading.h"
#include "game/core/game_manager.h"
#include "rig.h"

using namespace engine;
using game::FadingMode;

namespace {

struct FadeRig : slice_test::OwnRig {
    game::Fading* fading = nullptr;
    CanvasGroup* fader = nullptr;
    int ends = 0;

    explicit FadeRig(bool fadeOutOnLoad = false, bool withManager = true) {
        if (withManager) rig.Make("GameManager")->AddComponent<game::GameManager>();
        auto* hud = rig.Make("HUD");
        // The HUD stays inactive while it is wired up, so Fading becomes active with Fader and its
        // options already set.
        hud->SetActive(false);
        fader = rig.Make("Fader", hud)->AddComponent<CanvasGroup>();
        fader->alpha = 0;
        fader->blocksRaycasts = false;
        fading = hud->AddComponent<game::Fading>();
        fading->Fader = fader;
        fading->FadeOutOnLoad = fadeOutOnLoad;
        fading->OnFadeEnd.AddListener([this] { ++ends; });
        hud->SetActive(true);
        rig.Frame();  // the game manager's init list
    }
};

}  // namespace

TEST(Fading, FadeInAtSpeedTwoIsOpaqueInHalfASecondThenEndsOnceAndLetsTouchesThrough) {
    FadeRig f;
    f.fading->DoFading(FadingMode::FadeIn, 2, 0);
    EXPECT_TRUE(f.fader->blocksRaycasts);
    EXPECT_EQ(f.fader->alpha, 0);
    // Speed is alpha per second: 0.4 s at speed 2 gives about 0.8, and the next 0.15 s passes the
    // 0.5 s at which alpha reaches 1.
    f.rig.Seconds(0.4);
    EXPECT_GT(f.fader->alpha, 0.7f);
    EXPECT_LT(f.fader->alpha, 1);
    EXPECT_EQ(f.ends, 0);
    f.rig.Seconds(0.15);
    EXPECT_EQ(f.fader->alpha, 1);
    EXPECT_EQ(f.ends, 1);
    EXPECT_FALSE(f.fader->blocksRaycasts);
    f.rig.Seconds(1);
    EXPECT_EQ(f.ends, 1);
}

TEST(Fading, TheLastRequestWins) {
    FadeRig f;
    f.fading->DoFadeIn(1);
    // Alpha jumps to 1 at once, waits 0.5 s, then falls for 1 s. The checks at 0.4 s and 1.6 s lie
    // on either side of that span. One end in total means the replaced fade never reported its
    // own.
    f.fading->DoFading(FadingMode::FadeOut, 1, 0.5f);  // the plain fade stops
    EXPECT_EQ(f.fader->alpha, 1);
    f.rig.Seconds(0.4);
    EXPECT_EQ(f.fader->alpha, 1);  // still waiting, nothing pulls it down
    f.rig.Seconds(1.2);
    EXPECT_EQ(f.fader->alpha, 0);
    EXPECT_EQ(f.ends, 1);
    EXPECT_TRUE(f.fader->gameObject().activeSelf());  // the overlay stays, transparent
}

TEST(Fading, TimeScaleZeroHoldsTheMainFadeAndFadeCallNeverBrightens) {
    FadeRig f;
    f.rig.world.time().SetTimeScale(0);
    f.fading->DoFading(FadingMode::FadeIn, 2, 0);
    f.rig.Seconds(2);
    EXPECT_EQ(f.fader->alpha, 0);
    EXPECT_EQ(f.ends, 0);

    FadeRig g;
    auto* call = g.rig.Make("Cut")->AddComponent<game::FadeCall>();
    g.rig.Frame();
    call->Speed = 4;
    call->Fade(0.5f);
    // Speed 4 darkens in 0.25 s, so at 0.4 s the wait of 0.5 s is under way. Time scale zero
    // freezes that wait too. Afterwards about 0.35 s of waiting and 0.25 s of brightening remain,
    // which fit in the last second.
    g.rig.Seconds(0.4);  // dark after a quarter second, still waiting
    EXPECT_NEAR(g.fader->alpha, 1, 1e-3);
    g.rig.world.time().SetTimeScale(0);
    g.rig.Seconds(3);
    EXPECT_NEAR(g.fader->alpha, 1, 1e-3);
    g.rig.world.time().SetTimeScale(1);
    g.rig.Seconds(1);
    EXPECT_NEAR(g.fader->alpha, 0, 1e-3);  // darken, wait, brighten
}

TEST(Fading, StartsDarkAndFadesOutOnlyWhenAsked) {
    for (bool onLoad : {false, true}) {
        FadeRig f(onLoad);
        if (!onLoad) {
            f.rig.Seconds(3);
            EXPECT_EQ(f.fader->alpha, 0);
            EXPECT_EQ(f.ends, 0);
            continue;
        }
        // The overlay is already opaque after the single frame stepped by the rig, before any fade
        // was requested by the test.
        EXPECT_EQ(f.fader->alpha, 1);
        f.rig.Seconds(1.5);
        EXPECT_GT(f.fader->alpha, 0.3f);
        f.rig.Seconds(1);
        EXPECT_EQ(f.fader->alpha, 0);
        EXPECT_EQ(f.ends, 1);
    }
}

TEST(Fading, WithoutTheGameManagerInitItsOwnFirstFrameInitialises) {
    slice_test::OwnRig o;
    auto* hud = o.rig.Make("HUD");
    hud->SetActive(false);
    auto* fader = o.rig.Make("Fader", hud)->AddComponent<CanvasGroup>();
    auto* fading = hud->AddComponent<game::Fading>();
    // With this off, Fading does not wait for a game manager, and none exists in this world.
    fading->InitFromGameManager = false;
    fading->FadeOutOnLoad = true;
    fading->Fader = fader;
    hud->SetActive(true);
    o.rig.Frame();
    EXPECT_EQ(fader->alpha, 1);
    o.rig.Seconds(2.5);
    EXPECT_EQ(fader->alpha, 0);
}
