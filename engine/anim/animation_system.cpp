/*
 * Drives animators and IK solvers once per frame from a hook in the world's Animation phase.
 * Components register when enabled and store their index, so removal takes constant time: it nulls
 * the entry and counts a hole. Run evaluates the animators first and the solvers second, because
 * solvers adjust finished poses, and closes the holes only after both passes.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/animator.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
    hook_ = world.AddHook(Phase::Animation, 0, [this] { Run(world_.time().deltaTime()); });
}

AnimationSystem::~AnimationSystem() = default;

AnimationSystem& AnimationSystem::Of(World& world) {
    if (auto* s = world.Get<AnimationSystem>()) return *s;
    return world.Emplace<AnimationSystem>(world);
}

void AnimationSystem::Add(Animator* a) {
    if (a->systemIndex_ >= 0) return;
    a->systemIndex_ = int(animators_.size());
    animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
    if (a->systemIndex_ < 0) return;
    animators_[size_t(a->systemIndex_)] = nullptr;
    a->systemIndex_ = -1;
    ++holes_;
}

void AnimationSystem::Add(IKSolver* s) {
    if (s->systemIndex_ >= 0) return;
    s->systemIndex_ = int(solvers_.size());
    solvers_.push_back(s);
}

void AnimationSystem::Remove(IKSolver* s) {
    if (s->systemIndex_ < 0) return;
    solvers_[size_t(s->systemIndex_)] = nullptr;
    s->systemIndex_ = -1;
    ++solverHoles_;
}

// Moves live entries down in order and rewrites their stored index, which Remove relies on.
// Running this during a pass would shift entries under the loop and skip some.
template <class T>
void AnimationSystem::Compact(std::vector<T*>& v) {
    size_t n = 0;
    for (auto* x : v)
        if (x) {
            x->systemIndex_ = int(n);
            v[n++] = x;
        }
    v.resize(n);
}

void AnimationSystem::Run(float dt) {
    // entries added during the pass wait for the next frame; removed ones read null
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) world_.Guard(a, "Animator", [&] { a->Evaluate(dt); });
    const size_t m = solvers_.size();
    for (size_t i = 0; i < m; ++i)
        if (IKSolver* s = solvers_[i]) world_.Guard(s, "IK", [&] { s->Solve(); });
    if (holes_ > 0) Compact(animators_), holes_ = 0;
    if (solverHoles_ > 0) Compact(solvers_), solverHoles_ = 0;
}

void IKSolver::OnEnable() { AnimationSystem::Of(world()).Add(this); }

void IKSolver::OnDisable() {
    // Get is used instead of Of so that disabling does not create a system just to leave it.
    if (auto* s = world().Get<AnimationSystem>()) s->Remove(this);
}

}  // namespace engine
