#pragma once
// Plays a controller on the parts below its object: state machine, cross-fades, behaviours, events,
// root motion. Evaluated by the AnimationSystem in the Animation phase.
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/model.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Transform;

class Animator : public Component {
public:
    // Authored.
    std::shared_ptr<RuntimeAnimatorController> controller;
    std::shared_ptr<Avatar> avatar;
    bool applyRootMotion = false;
    float speed = 1;

    void OnEnable() override;
    void OnDisable() override;

    // The controller or override set playing; null means none: the animator leaves the parts alone.
    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return controller; }
    void SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c);
    void SetAvatar(std::shared_ptr<Avatar> a);
    // Forgets bound parts (after the model changed); they are found again on the next frame.
    void Rebind();
    Transform* GetBoneTransform(HumanBone bone) const;

    // Parameters. Unknown names warn once and do nothing.
    void SetFloat(const std::string& name, float value);
    // Critically damped towards value; dampTime is the time to get most of the way, dt this frame's step.
    void SetFloat(const std::string& name, float value, float dampTime, float dt);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // State changes take effect on the next evaluation. layer -1: the first layer holding the state.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    void CrossFade(const std::string& state, float normalizedDuration, int layer = -1, float normalizedOffset = kKeepTime);
    void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = -1, float fixedOffset = kKeepTime);

    // During a fade the current state is the one fading out; the next one is fading in.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int layerCount() const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float w);

    // Root motion of the last evaluation, in world space.
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }
    Vec3 velocity() const { return lastDt_ > 0 ? deltaPosition_ / lastDt_ : Vec3(0); }
    // What the animator does with root motion when no component takes OnAnimatorMove.
    void ApplyBuiltinRootMotion();

    // One step of dt seconds (the system calls it each frame).
    void Evaluate(float dt);
    // Poses the parts from clip at seconds, blended over the current pose by weight (timelines use it,
    // with or without a controller).
    void SampleClip(const AnimationClip& clip, float seconds, float weight);

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // damping state
    };
    struct Playing {
        int state = -1;
        float time = 0;  // normalised, counting loops
        float prev = 0;
    };
    struct Request {
        int state = -1;
        float duration = 0;
        bool fixed = false;
        bool instant = false;
        float offset = 0;
        bool keepTime = true;
    };
    struct LayerRun {
        Playing cur, next;
        bool fading = false;
        float fadeElapsed = 0, fadeDuration = 0;  // seconds
        float weight = 1;
        bool hasRequest = false;
        Request request;
        std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours;  // per state
    };
    struct Slot {
        Ref<Transform> t;
        Vec3 restPos{0};
        Quat restRot{1, 0, 0, 0};
        Vec3 pos{0};
        Quat rot{1, 0, 0, 0};
        // per-layer accumulation
        Vec3 accPos{0};
        Quat accRot{0, 0, 0, 0};
        float wPos = 0, wRot = 0;
    };
    struct Leaf {
        const AnimationClip* clip;
        float weight;
    };

    const AnimatorController* graph() const { return controller ? controller->graph() : nullptr; }
    void Reset();
    void EnsureBound();
    const std::vector<int>& Binding(const AnimationClip* clip);
    int SlotFor(const std::string& part);
    int Param(const std::string& name, ParamType want) const;
    void Queue(const std::string& state, int layer, float duration, bool fixed, bool instant, float offset, bool keep);
    void Leaves(const Motion& m, float w, std::vector<Leaf>& out) const;
    float StateLength(const AnimatorState& s) const;
    float StateSpeed(const AnimatorState& s) const;
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    bool CheckTransitions(int layer);
    void StartFade(int layer, int state, float seconds, float offset);
    void Enter(int layer, const Playing& p);
    void Exit(int layer, const Playing& p);
    void Advance(int layer, Playing& p, float dt);
    void FireEvents(const Playing& p, int layer);
    void Pose(float dt);
    void AccumulateClip(const AnimationClip& clip, float seconds, float w);
    void DispatchEvent(const ClipEvent& e);
    void Warn(const std::string& what) const;

    template <class F>
    void ForBehaviours(int layer, const Playing& p, F&& f);

    bool initialised_ = false;
    const AnimatorController* boundGraph_ = nullptr;
    std::vector<ParamValue> values_;
    std::vector<LayerRun> layers_;
    std::vector<Slot> slots_;
    std::unordered_map<const AnimationClip*, std::vector<int>> bindings_;
    std::vector<Leaf> leaves_;  // scratch
    Vec3 deltaPosition_{0};
    Quat deltaRotation_{1, 0, 0, 0};
    float lastDt_ = 0;
    mutable std::unordered_set<std::string> warned_;
    friend class AnimationSystem;
    int systemIndex_ = -1;
};

}  // namespace engine
