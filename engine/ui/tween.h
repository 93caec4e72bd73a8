#pragma once
// A tween animation on an object: moves, scales, rotates, fades or recolours it (or types a text out)
// from one value to another over a duration, with a delay, an ease and loops. Tweens with the same id
// are driven together: RestartById("IsOpen").
#include <functional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/easing.h"

namespace engine {

enum class TweenKind { Move, LocalMove, AnchorMove, Scale, Rotate, LocalRotate, Fade, Color, Text };
enum class LoopType { Restart, Yoyo, Incremental };

class TweenAnimation : public Component {
public:
    std::string id;
    TweenKind kind = TweenKind::Move;
    Ref<GameObject> target;  // empty: this object
    // Move, scale, rotate (Euler degrees), anchored move (x, y).
    Vec3 from{0}, to{0};
    float fromAlpha = 0, toAlpha = 1;  // Fade
    Color fromColor = Color::White(), toColor = Color::White();
    std::string text;  // Text: the string typed out, from empty
    // false: start from the value the target has when the tween first plays.
    bool useFrom = true;
    float duration = 1, delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1 repeats for ever
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool ignoreTimeScale = false;

    // Runtime listeners, called when the tween completes going forward.
    // TODO(events): invoke the authored onComplete EventList here once engine/events lands.
    std::vector<std::function<void()>> onComplete;

    void Play();  // resume in the current direction
    void PlayForward();
    void PlayBackward();
    void Pause();
    // From the start (after the delay again); a text tween starts from the empty string.
    void Restart();
    // Jumps to the end value; completing fires onComplete.
    void Complete();
    // Stops where it is, for good, until restarted.
    void Kill();
    void Rewind();

    // The same on every tween of this object with the given id.
    void RestartById(const std::string& tweenId);
    void CompleteById(const std::string& tweenId);
    void PlayForwardById(const std::string& tweenId);
    void PlayBackwardById(const std::string& tweenId);
    void KillById(const std::string& tweenId);
    // Every tween in the world with the id.
    void RestartAllById(const std::string& tweenId);

    bool isPlaying() const { return playing_; }
    bool isComplete() const { return complete_; }
    // Seconds into the tween (after the delay), across loops.
    float elapsed() const { return elapsed_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // One frame of the tween; the UI runs every live tween once a frame.
    void Advance();

private:
    template <class F>
    void ForId(const std::string& tweenId, F&& f);
    GameObject& Target() const;
    void Capture();
    void Apply(float eased, int loopIndex);
    void ApplyAt(float elapsed);
    float Total() const { return loops < 0 ? 1e30f : duration * float(std::max(loops, 1)); }

    float elapsed_ = 0, delayLeft_ = 0;
    bool playing_ = false, backwards_ = false, complete_ = false, captured_ = false, started_ = false;
};

}  // namespace engine
