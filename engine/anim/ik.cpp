/*
 * Adjusts limbs, spine, head and hands after animation by rotating bones, and lowers the hips for
 * foot placement. The solvers share one pattern: Begin restores the pose a bone had before the
 * last solve, the solver rotates from there, and End records the result for the next frame's
 * comparison. Those that use named bones look them up on the first Solve and keep them. Arms and
 * legs both go through SolveTwoBone, which works in world space and expects upper, lower and end
 * to be a parent-to-child chain.
 */
#include "engine/anim/ik.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace engine {

// If the rotation still equals what End recorded, nothing has animated the part since, so the
// stored input is put back. Any other value is taken as a fresh pose and becomes the new input.
// Without this, a half-weight solve would creep further towards its goal each frame.
bool IKJoint::Begin() {
    Transform* p = t.get();
    if (!p) return false;
    const Quat q = p->localRotation();
    // untouched by the animator since we wrote it: start again from what we found then
    if (has && q == out) p->SetLocalRotation(in);
    else in = q;
    return true;
}

// Reads the rotation back from the transform instead of keeping the computed one, so the exact
// comparison in Begin isn't upset by rounding on the way in.
void IKJoint::End() {
    if (Transform* p = t.get()) out = p->localRotation(), has = true;
}

// Searches from the nearest animator at or above the component, using its avatar; with no
// animator, the search starts at the component's own transform.
static Transform* Bone(Component& c, HumanBone b) {
    Animator* a = c.gameObject().GetComponentInParent<Animator>();
    return FindBone(a ? a->transform() : c.transform(), b, a ? a->avatar.get() : nullptr);
}

void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, const Vec3& target, const Vec3& bendHint) {
    const Vec3 a = upper.position(), b = lower.position(), c = end.position();
    const float lab = glm::length(b - a), lcb = glm::length(c - b);
    if (lab < 1e-5f || lcb < 1e-5f) return;
    // Keeps the distance just short of full reach, so a target too far away gives a nearly
    // straight limb pointing at it. The lower bound avoids dividing by zero below.
    const float lat = std::clamp(glm::length(target - a), 1e-4f, lab + lcb - 1e-4f);
    auto angle = [](Vec3 x, Vec3 y) {
        return std::acos(std::clamp(glm::dot(Normalized(x), Normalized(y)), -1.0f, 1.0f));
    };
    const float acab0 = angle(c - a, b - a), babc0 = angle(a - b, c - b);
    // The law of cosines gives the wanted angles at the upper and middle joints. Two bones of
    // length 1 and a target 1.414 away need 45 degrees at the upper joint and 90 at the middle
    // one.
    const float acab1 = std::acos(std::clamp((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat), -1.0f, 1.0f));
    const float babc1 = std::acos(std::clamp((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb), -1.0f, 1.0f));
    // The bend axis is the normal of the limb's current plane, so an already bent joint keeps its
    // direction. A straight limb has no such plane, and only then does bendHint decide, with two
    // further fallbacks if the hint lies along the limb.
    Vec3 axis0 = glm::cross(c - a, b - a);
    if (glm::length(axis0) < 1e-6f) axis0 = glm::cross(c - a, bendHint);
    if (glm::length(axis0) < 1e-6f) axis0 = glm::cross(c - a, Up());
    if (glm::length(axis0) < 1e-6f) axis0 = Right();
    axis0 = Normalized(axis0);
    // bend first, then swing the whole limb onto the target
    const Quat ar = upper.rotation(), br = lower.rotation();
    const Quat bend0 = glm::angleAxis(acab1 - acab0, axis0);
    const Quat bend1 = glm::angleAxis(babc1 - babc0, axis0);
    upper.SetRotation(bend0 * ar);
    // br was read before the upper bone turned, so bend0 is included to carry the lower bone along
    // before its own bend is added.
    lower.SetRotation(bend1 * bend0 * br);
    // Bending has set the distance from the upper joint to the end, so one rotation about the
    // upper joint finishes the reach. The end position must be read again because both bones have
    // moved.
    const Vec3 c2 = end.position();
    const Quat swing = FromToRotation(c2 - a, target - a);
    upper.SetRotation(swing * upper.rotation());
}

// ---- look at ------------------------------------------------------------------------------------

void LookAtIK::Bind() {
    bound_ = true;
    joints_.clear();
    std::vector<Transform*> sp;
    for (auto& s : spine)
        if (s) sp.push_back(s.get());
    if (spine.empty())
        for (HumanBone b : {HumanBone::Spine, HumanBone::Chest})
            if (auto* t = Bone(*this, b)) sp.push_back(t);
    for (auto* t : sp) joints_.push_back({t});
    Transform* h = head ? head.get() : Bone(*this, HumanBone::Head);
    if (h) joints_.push_back({h});
}

// Begin and End run even at zero weight or without a target, so an unanimated joint returns to its
// own pose when the effect is turned off.
void LookAtIK::Solve() {
    if (!bound_) Bind();
    if (joints_.empty()) return;
    for (auto& j : joints_) j.Begin();
    const float w = Clamp01(weight);
    if (w > 0 && target) {
        const Vec3 goal = target->position();
        const size_t nSpine = joints_.size() - 1;
        for (size_t i = 0; i < joints_.size(); ++i) {
            Transform* t = joints_[i].t.get();
            if (!t) continue;
            const bool isHead = i == nSpine;
            // The last joint gets headWeight and the others split bodyWeight evenly: 0.3 over two
            // spine joints is 0.15 each.
            const float share = isHead ? headWeight : bodyWeight / float(std::max<size_t>(1, nSpine));
            // Read inside the loop so that turns already made by parent joints count, leaving the
            // head only the remaining angle.
            const Vec3 fwd = t->rotation() * Forward();
            const Vec3 to = Normalized(goal - t->position());
            if (glm::length(to) < 1e-6f) continue;
            float deg = AngleBetween(fwd, to);
            // a target behind the character turns the head only as far as the clamp allows
            const float limit = std::min(deg, clampAngle);
            if (deg < 1e-3f) continue;
            const Quat full = FromToRotation(fwd, to);
            // For a target 120 degrees away and a clamp of 80, the fraction is 2/3, giving an 80
            // degree turn; a joint with weight 0.15 then applies 12 of them.
            const Quat clamped = Slerp(Identity(), full, limit / deg);
            t->SetRotation(Slerp(Identity(), clamped, Clamp01(w * share)) * t->rotation());
        }
    }
    for (auto& j : joints_) j.End();
}

// ---- full body (hands) --------------------------------------------------------------------------

void FullBodyBipedIK::Bind() {
    bound_ = true;
    const HumanBone l[3] = {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand};
    const HumanBone r[3] = {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand};
    for (int i = 0; i < 3; ++i) left_[i].t = Bone(*this, l[i]), right_[i].t = Bone(*this, r[i]);
}

void FullBodyBipedIK::SolveArm(IKEffector& e, IKJoint* chain) {
    for (int i = 0; i < 3; ++i)
        if (!chain[i].Begin()) return;
    Transform &up = *chain[0].t, &lo = *chain[1].t, &hand = *chain[2].t;
    const float pw = Clamp01(e.positionWeight), rw = Clamp01(e.rotationWeight);
    const Vec3 goalPos = e.target ? e.target->position() : e.position;
    const Quat goalRot = e.target ? e.target->rotation() : e.rotation;
    if (pw > 0) {
        // The weight moves the goal rather than blending joint angles, so at 0.5 the hand aims for
        // the midpoint between its animated position and the target.
        const Vec3 goal = Lerp(hand.position(), goalPos, pw);
        // elbows bend backwards and out
        SolveTwoBone(up, lo, hand, goal, -transform().forward());
    }
    // Done after the arm solve, which turns the hand along with its parents and would otherwise
    // disturb this rotation.
    if (rw > 0) hand.SetRotation(Slerp(hand.rotation(), goalRot, rw));
    for (int i = 0; i < 3; ++i) chain[i].End();
}

void FullBodyBipedIK::Solve() {
    if (!bound_) Bind();
    SolveArm(leftHandEffector, left_);
    SolveArm(rightHandEffector, right_);
}

// ---- hand poser ---------------------------------------------------------------------------------

void HandPoser::Copy(Transform& from, Transform& to, int depth) {
    for (size_t i = 0; i < to.childCount(); ++i) {
        Transform* dst = to.GetChild(i);
        Transform* src = from.Find(dst->gameObject().name());
        // Only a direct child counts as a name match; otherwise the child at the same index is
        // used.
        if (src && src->parent() != &from) src = nullptr;
        if (!src) src = from.GetChild(i);
        if (!src) continue;
        if (used_ >= joints_.size()) joints_.push_back({});
        IKJoint& j = joints_[used_++];
        // Slots are assigned in visiting order, so one may hold a different part than last time.
        // Resetting it prevents another part's stored rotation from being restored here.
        if (j.t.get() != dst) j = IKJoint{dst};
        j.Begin();
        dst->SetLocalRotation(Slerp(dst->localRotation(), src->localRotation(), Clamp01(weight)));
        j.End();
        // The recursive call may grow joints_ and invalidate j, so j must not be used after this
        // point.
        if (depth < 8) Copy(*src, *dst, depth + 1);
    }
}

void HandPoser::Solve() {
    used_ = 0;
    if (poseRoot && weight > 0) Copy(*poseRoot, transform(), 0);
}

// ---- grounder -----------------------------------------------------------------------------------

void GrounderIK::Bind() {
    bound_ = true;
    const HumanBone l[3] = {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot};
    const HumanBone r[3] = {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot};
    for (int i = 0; i < 3; ++i) left_[i].t = Bone(*this, l[i]), right_[i].t = Bone(*this, r[i]);
    hips_ = Bone(*this, HumanBone::Hips);
}

// Probes from maxStep above the root's height to maxStep below it and returns the ground's height
// relative to the root. A miss returns 0, as does having no probe.
float GrounderIK::FootOffset(Transform& foot, float rootY) const {
    const Vec3 p = foot.position();
    Vec3 hit(p.x, rootY, p.z);
    if (probe && !probe(Vec3(p.x, rootY + maxStep, p.z), 2 * maxStep, hit)) return 0;
    return std::clamp(hit.y - rootY, -maxStep, maxStep);
}

void GrounderIK::Solve() {
    if (!bound_) Bind();
    Transform* hips = hips_.get();
    if (hips) {
        const Vec3 p = hips->localPosition();
        // The same restore rule as IKJoint, applied to position. It runs before the feet are read
        // because the hips carry the legs.
        if (hipsHas_ && p == hipsOut_) hips->SetLocalPosition(hipsIn_);
        else hipsIn_ = p;
    }
    bool ok = true;
    // Begin stands to the left of && so that it runs for all six joints even after one has failed.
    for (int i = 0; i < 3; ++i) ok = left_[i].Begin() && ok, ok = right_[i].Begin() && ok;
    pelvisOffset_ = 0;
    const float w = Clamp01(weight);
    if (ok && w > 0) {
        const float rootY = transform().position().y;
        const float offL = FootOffset(*left_[2].t, rootY) * w, offR = FootOffset(*right_[2].t, rootY) * w;
        // the hips drop to let the lower foot reach down
        pelvisOffset_ = std::min({0.0f, offL, offR});
        if (hips && pelvisOffset_ != 0) hips->SetPosition(hips->position() + Up() * pelvisOffset_);
        // Deduction turns the arrays into pointers, so the loop works on the member joints and not
        // on copies.
        for (auto [leg, off] : {std::pair{left_, offL}, std::pair{right_, offR}}) {
            Transform& foot = *leg[2].t;
            // The foot has already dropped with the hips, so that drop is taken out again. Offsets
            // of -0.2 and 0.1 lower the hips by 0.2; the first foot then needs no further move and
            // the second rises 0.3, a net 0.1.
            const Vec3 goal = foot.position() + Up() * (off - pelvisOffset_);
            SolveTwoBone(*leg[0].t, *leg[1].t, foot, goal, transform().forward());
        }
    }
    if (ok)
        for (int i = 0; i < 3; ++i) left_[i].End(), right_[i].End();
    if (hips) hipsOut_ = hips->localPosition(), hipsHas_ = true;
}

}  // namespace engine
