/*
 * Animates one property of a target object from a start to an end value, over time and loops.
 * Awake registers the tween with the UISystem. Advance adds the frame's time to elapsed_, ApplyAt
 * turns that into a loop number and an eased fraction, and Apply writes the property. The control
 * methods mostly just set the flags and times that Advance reads, and those that start or apply
 * the tween call Capture first, so the start value is known before anything is written.
 */
#include "engine/ui/tween.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

void TweenAnimation::Awake() { UISystem::Of(world()).AddTween(this); }
void TweenAnimation::OnDestroy() {
    // The null check lets a tween be destroyed when the world has no UISystem.
    if (auto* ui = world().Get<UISystem>()) ui->RemoveTween(this);
}
void TweenAnimation::Start() {
    started_ = true;
    // Leaves alone a tween that other code already played, advanced or completed before Start.
    if (autoPlay && !playing_ && !complete_ && elapsed_ == 0) Restart();
}

GameObject& TweenAnimation::Target() const { return target ? *target : gameObject(); }

void TweenAnimation::Capture() {
    // The start value is read once. A restart halfway therefore begins at the original value, not
    // at the one the tween has reached; with useFrom the given value stands.
    if (useFrom || captured_) return;
    captured_ = true;
    GameObject& go = Target();
    switch (kind) {
    case TweenKind::Move: from = go.transform().position(); break;
    case TweenKind::LocalMove: from = go.transform().localPosition(); break;
    case TweenKind::AnchorMove:
        if (auto* rt = go.GetComponent<RectTransform>()) from = Vec3(rt->anchoredPosition, 0);
        break;
    case TweenKind::Scale: from = go.transform().localScale(); break;
    case TweenKind::Rotate: from = go.transform().eulerAngles(); break;
    case TweenKind::LocalRotate: from = go.transform().localEulerAngles(); break;
    case TweenKind::Fade:
        // Apply must prefer the group over the graphic in the same way, or the start value would
        // come from a different alpha than the one written.
        if (auto* g = go.GetComponent<CanvasGroup>()) fromAlpha = g->alpha;
        else if (auto* gr = go.GetComponent<Graphic>()) fromAlpha = gr->color.a;
        break;
    case TweenKind::Color:
        if (auto* gr = go.GetComponent<Graphic>()) fromColor = gr->color;
        break;
    case TweenKind::Text: break;
    }
}

void TweenAnimation::Apply(float e, int loop) {
    GameObject& go = Target();
    // Incremental loops carry on from where the last one ended.
    float inc = loopType == LoopType::Incremental ? float(loop) : 0.0f;
    // Going from 0 to 10, the third loop (loop = 2) at e = 0.5 gives 10 * 2.5 = 25.
    Vec3 v = from + (to - from) * (e + inc);
    switch (kind) {
    case TweenKind::Move: go.transform().SetPosition(v); break;
    case TweenKind::LocalMove: go.transform().SetLocalPosition(v); break;
    case TweenKind::AnchorMove:
        if (auto* rt = go.GetComponent<RectTransform>()) rt->anchoredPosition = Vec2(v);
        break;
    case TweenKind::Scale: go.transform().SetLocalScale(v); break;
    case TweenKind::Rotate: go.transform().SetEulerAngles(v); break;
    case TweenKind::LocalRotate: go.transform().SetLocalEulerAngles(v); break;
    case TweenKind::Fade: {
        float a = fromAlpha + (toAlpha - fromAlpha) * (e + inc);
        if (auto* g = go.GetComponent<CanvasGroup>()) g->alpha = a;
        else if (auto* gr = go.GetComponent<Graphic>()) gr->color.a = a;
        break;
    }
    case TweenKind::Color:
        if (auto* gr = go.GetComponent<Graphic>()) {
            Color a = fromColor, b = toColor;
            gr->color = Color(a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e);
        }
        break;
    case TweenKind::Text:
        if (auto* t = go.GetComponent<Text>()) {
            int len = VisibleLength(text, t->richText);
            // Character k shows from k/len of the way; tags cost nothing and come whole.
            int n = int(std::floor(std::clamp(e, 0.0f, 1.0f) * float(len) + 1e-4f));
            // The tween's own text holds the full string and the label gets a prefix of it, so
            // every step can start from the whole again.
            t->text = RichTextPrefix(text, n, t->richText);
        }
        break;
    }
}

void TweenAnimation::ApplyAt(float at) {
    // Keeps a zero duration from dividing by zero.
    float d = std::max(duration, 1e-6f);
    at = std::clamp(at, 0.0f, Total());
    int loop = int(std::floor(at / d));
    float lt = at / d - float(loop);
    // The very end would count as the start of one more loop. With 3 loops of 2 seconds, a time of
    // 6 gives loop 3 at 0; this makes it loop 2 at 1, so the tween rests on its end value.
    if (loops >= 0 && loop >= std::max(loops, 1)) loop = std::max(loops, 1) - 1, lt = 1;
    // Odd loops run back: a quarter into loop 1 gives 0.75.
    if (loopType == LoopType::Yoyo && loop % 2 == 1) lt = 1 - lt;
    Apply(Evaluate(ease, lt), loop);
}

void TweenAnimation::Advance() {
    if (!playing_) return;
    float dt = ignoreTimeScale ? world().time().unscaledDeltaTime() : world().time().deltaTime();
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Time beyond the delay counts for the animation: with 0.1 left and a frame of 0.25, it
        // moves on by 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    elapsed_ += backwards_ ? -dt : dt;
    if (!backwards_ && elapsed_ >= Total()) {
        elapsed_ = Total();
        ApplyAt(elapsed_);
        playing_ = false;
        complete_ = true;
        // The state is final before the listeners run, so one that calls Restart is not
        // overridden. Looping over a copy lets them change onComplete meanwhile.
        auto listeners = onComplete;
        for (auto& f : listeners) f();
        return;
    }
    if (backwards_ && elapsed_ <= 0) {
        // Reaching the start backwards stops the tween without calling onComplete; ApplyAt below
        // still writes the start value.
        elapsed_ = 0;
        playing_ = false;
    }
    ApplyAt(elapsed_);
}

void TweenAnimation::Play() {
    Capture();
    // Resumes in the current direction and does nothing if that end is already reached.
    if (backwards_ ? elapsed_ <= 0 : (complete_ || elapsed_ >= Total())) return;
    playing_ = true;
}
void TweenAnimation::PlayForward() {
    backwards_ = false;
    Capture();
    if (elapsed_ < Total()) playing_ = true, complete_ = false;
}
void TweenAnimation::PlayBackward() {
    backwards_ = true;
    Capture();
    // Otherwise Advance would sit out the rest of the delay before turning back.
    delayLeft_ = 0;
    if (elapsed_ > 0) playing_ = true, complete_ = false;
}
void TweenAnimation::Pause() { playing_ = false; }
void TweenAnimation::Restart() {
    Capture();
    backwards_ = false;
    complete_ = false;
    elapsed_ = 0;
    delayLeft_ = delay;
    playing_ = true;
    // Shows the start value at once, even while a delay is still running.
    ApplyAt(0);
}
void TweenAnimation::Complete() {
    // A second call must not notify the listeners again.
    if (complete_) return;
    Capture();
    elapsed_ = loops < 0 ? duration : Total();
    ApplyAt(elapsed_);
    playing_ = false;
    complete_ = true;
    auto listeners = onComplete;
    for (auto& f : listeners) f();
}
void TweenAnimation::Kill() { playing_ = false; }
void TweenAnimation::Rewind() {
    Capture();
    playing_ = false;
    complete_ = false;
    elapsed_ = 0;
    ApplyAt(0);
}

// Reaches the tweens with this id on this object only; RestartAllById goes through the UISystem to
// find them on other objects too.
template <class F>
void TweenAnimation::ForId(const std::string& tweenId, F&& f) {
    for (auto* t : gameObject().GetComponents<TweenAnimation>())
        if (t->id == tweenId) f(*t);
}
void TweenAnimation::RestartById(const std::string& i) { ForId(i, [](TweenAnimation& t) { t.Restart(); }); }
void TweenAnimation::CompleteById(const std::string& i) { ForId(i, [](TweenAnimation& t) { t.Complete(); }); }
void TweenAnimation::PlayForwardById(const std::string& i) { ForId(i, [](TweenAnimation& t) { t.PlayForward(); }); }
void TweenAnimation::PlayBackwardById(const std::string& i) { ForId(i, [](TweenAnimation& t) { t.PlayBackward(); }); }
void TweenAnimation::KillById(const std::string& i) { ForId(i, [](TweenAnimation& t) { t.Kill(); }); }
void TweenAnimation::RestartAllById(const std::string& i) {
    auto all = UISystem::Of(world()).tweens();
    for (auto& t : all)
        if (t && t->id == i) t->Restart();
}

}  // namespace engine
