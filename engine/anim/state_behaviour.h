#pragma once
// Behaviours attached to controller states. Each animator gets its own copy of the authored ones,
// so a behaviour may keep per-character state.
#include <memory>
#include <string>

#include "engine/reflect/asset.h"
#include "engine/reflect/registry.h"

namespace engine {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    std::string fullName;  // "Layer.State"
    std::string tag;
    float normalizedTime = 0;  // whole loops counted: 2.25 is a quarter into the third pass
    float length = 0;          // seconds of one pass at speed 1
    float speed = 1;
    bool loop = false;
    bool valid = false;

    bool IsName(const std::string& n) const { return valid && (n == name || n == fullName); }
    bool IsTag(const std::string& t) const { return valid && t == tag; }
};

class StateMachineBehaviour : public Asset {
public:
    virtual std::shared_ptr<StateMachineBehaviour> Clone() const = 0;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    // Every frame the state is playing, after the pose and before the root motion is applied.
    virtual void OnStateMove(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

// Derive behaviours from this so every animator can get its own copy.
template <class T>
class StateBehaviour : public StateMachineBehaviour {
public:
    std::shared_ptr<StateMachineBehaviour> Clone() const override {
        return std::make_shared<T>(static_cast<const T&>(*this));
    }
};

namespace reflect {
// Registers a behaviour type; its fields are read from the controller asset's "behaviours" entries.
template <class T>
TypeBuilder<T> behaviour(Registry& r, const std::string& name) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>, "behaviours derive from StateBehaviour<T>");
    return r.settings<T, StateMachineBehaviour>(name);
}
}  // namespace reflect

}  // namespace engine

namespace engine {
// Holds a bool parameter at value while the state plays and puts it back on exit (jump and
// interaction states use it to tell gameplay what they are doing).
class BoolWhileInState : public StateBehaviour<BoolWhileInState> {
public:
    std::string parameter;
    bool value = true;
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override;
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override;
};
}  // namespace engine
