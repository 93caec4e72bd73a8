#pragma once
// IK solvers that bend model parts after the animators posed them. Each solver starts from the
// animated pose every frame, so weights blend rather than accumulate.
#include <functional>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/model.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

// A part a solver writes: remembers the pose it found so an unanimated part does not drift.
struct IKJoint {
    Ref<Transform> t;
    Quat in{1, 0, 0, 0}, out{1, 0, 0, 0};
    bool has = false;
    // Puts the part back to its pose before this solver touched it; false when there is no part.
    bool Begin();
    void End();
};

class LookAtIK : public IKSolver {
public:
    Ref<Transform> target;
    float weight = 0;
    float headWeight = 1;
    float bodyWeight = 0.3f;
    float clampAngle = 80;  // degrees the head may turn away from its animated forward
    Ref<Transform> head;    // empty: the Head bone below the animator
    std::vector<Ref<Transform>> spine;  // empty: Spine and Chest

    void Solve() override;

private:
    void Bind();
    std::vector<IKJoint> joints_;  // spine first, head last
    bool bound_ = false;
};

struct IKEffector {
    Ref<Transform> target;
    float positionWeight = 0;
    float rotationWeight = 0;
    Vec3 position{0};  // used when there is no target
    Quat rotation{1, 0, 0, 0};
};

class FullBodyBipedIK : public IKSolver {
public:
    IKEffector leftHandEffector, rightHandEffector;

    void Solve() override;

private:
    void Bind();
    void SolveArm(IKEffector& e, IKJoint* chain);
    IKJoint left_[3], right_[3];  // upper arm, lower arm, hand
    bool bound_ = false;
};

// Copies the local rotations of a pose source's parts onto this hand's parts (matched by name, then order).
class HandPoser : public IKSolver {
public:
    Ref<Transform> poseRoot;
    float weight = 1;

    void Solve() override;

private:
    void Copy(Transform& from, Transform& to, int depth);
    std::vector<IKJoint> joints_;
    size_t used_ = 0;
};

// Keeps feet on the ground: each foot is lifted or lowered to the ground under it and the hips follow
// the lowest foot. The probe answers the ground height under a point (physics plugs in a raycast);
// without one the ground is flat at the character's root.
class GrounderIK : public IKSolver {
public:
    float weight = 1;
    float maxStep = 0.5f;  // the furthest a foot is moved
    std::function<bool(const Vec3& from, float maxDistance, Vec3& point)> probe;

    void Solve() override;
    float pelvisOffset() const { return pelvisOffset_; }

private:
    void Bind();
    float FootOffset(Transform& foot, float rootY) const;
    IKJoint left_[3], right_[3];
    Ref<Transform> hips_;
    Vec3 hipsIn_{0}, hipsOut_{0};
    bool hipsHas_ = false, bound_ = false;
    float pelvisOffset_ = 0;
};

// Bends a two-part limb (upper, lower, end) so the end reaches target; bendHint says where the middle
// joint should point when the limb is straight.
void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, const Vec3& target, const Vec3& bendHint);

}  // namespace engine
