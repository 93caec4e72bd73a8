#pragma once
// Runs every enabled animator in the Animation phase, then the IK solvers over the animated poses.
#include <vector>

#include "engine/core/world.h"

namespace engine {

class Animator;

// A solver that bends parts after the animators have posed them.
class IKSolver : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    virtual void Solve() = 0;

private:
    friend class AnimationSystem;
    int systemIndex_ = -1;
};

class AnimationSystem : public Service {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;
    // The world's system, made on first use.
    static AnimationSystem& Of(World& world);

    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(IKSolver* s);
    void Remove(IKSolver* s);
    // One pass: every animator by dt, then every solver.
    void Run(float dt);
    size_t animatorCount() const { return animators_.size() - holes_; }

private:
    template <class T>
    void Compact(std::vector<T*>& v);

    World& world_;
    int hook_ = 0;
    std::vector<Animator*> animators_;
    std::vector<IKSolver*> solvers_;
    size_t holes_ = 0, solverHoles_ = 0;
};

}  // namespace engine
