#pragma once
// Controller assets: parameters, layers, states with motions and behaviours, transitions.
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/state_behaviour.h"

namespace engine {

enum class ParamType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParamType type = ParamType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// A clip, or a 1D blend of child motions by a float parameter.
struct Motion {
    std::shared_ptr<AnimationClip> clip;
    int blendParameter = -1;
    std::vector<std::pair<float, Motion>> children;  // sorted by threshold
    bool empty() const { return !clip && children.empty(); }
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int to = -1;  // state index in the layer
    bool hasExitTime = false;
    float exitTime = 1;  // normalised
    float duration = 0.1f;
    bool fixedDuration = false;  // duration in seconds rather than a share of the source state
    float offset = 0;            // normalised start time of the target
    bool canTransitionToSelf = false;  // any-state transitions only
    std::vector<TransitionCondition> conditions;
};

struct AnimatorState {
    std::string name, fullName, tag;
    Motion motion;
    float speed = 1;
    int speedParameter = -1;  // float multiplier when set
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;  // prototypes, copied per animator
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
    int FindState(const std::string& n) const;
};

// What an Animator plays: a controller, or an override set that swaps some of its clips.
class RuntimeAnimatorController : public Asset {
public:
    virtual const class AnimatorController* graph() const = 0;
    // The clip to play in place of clip (the clip itself unless overridden).
    virtual const AnimationClip* Resolve(const AnimationClip* clip) const { return clip; }
};

class AnimatorController : public RuntimeAnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;  // by name, inline and referenced

    const AnimatorController* graph() const override { return this; }
    int FindParameter(const std::string& n) const;
    // Layer index and state index, or -1s; layer -1 searches every layer.
    std::pair<int, int> FindState(const std::string& n, int layer = -1) const;
    void Index();  // after editing parameters in code

private:
    std::unordered_map<std::string, int> paramIndex_;
};

class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    std::shared_ptr<AnimatorController> controller;
    std::unordered_map<const AnimationClip*, std::shared_ptr<AnimationClip>> overrides;

    const AnimatorController* graph() const override { return controller.get(); }
    const AnimationClip* Resolve(const AnimationClip* clip) const override {
        auto it = overrides.find(clip);
        return it == overrides.end() ? clip : it->second.get();
    }
    // Replaces the controller's clip named name (its key in the controller or its asset path).
    bool Override(const std::string& name, std::shared_ptr<AnimationClip> clip);
};

namespace reflect {
std::shared_ptr<AnimatorController> LoadAnimatorController(const Json& j, ReadContext& ctx);
// {"controller": "@path", "clips": {"Walk": "@anims/female_walk" or an inline clip}}
std::shared_ptr<AnimatorOverrideController> LoadOverrideController(const Json& j, ReadContext& ctx);
}  // namespace reflect

}  // namespace engine
