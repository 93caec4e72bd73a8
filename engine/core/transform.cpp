/*
 * Keeps local poses in a parent/child tree and derives world poses from them on demand. Setters
 * write local values and call MarkDirty, which passes down the subtree; the next read through
 * localToWorldMatrix rebuilds the cached matrix and rotation, pulling in the parent's. World-space
 * setters convert into the parent's space and go through the local setters. Parent links and child
 * lists must agree, so SetParent and Detach change both sides.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void Transform::MarkDirty() {
    ++version_;
    if (dirty_) {
        // descendants are already dirty, but their versions must still move
        for (auto* c : children_) c->MarkDirty();
        return;
    }
    dirty_ = true;
    for (auto* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    // Normalized so that rounding built up over repeated products, as in Rotate, cannot turn into
    // scale in the matrix.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Scale applies first, then rotation, then translation. With scale 2, no rotation and
        // position (5,0,0), the local point (1,0,0) lands at (7,0,0).
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        if (parent_) {
            world_ = parent_->localToWorldMatrix() * local;
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }
Quat Transform::rotation() const {
    // Called for its side effect: it refreshes worldRotation_ when the cache is dirty.
    localToWorldMatrix();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (auto* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }

void Transform::Translate(const Vec3& d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(const Vec3& e, bool worldSpace) {
    if (worldSpace) {
        // Multiplying on the left turns about the world axes; the other branch multiplies on the
        // right and turns about the object's own axes.
        SetRotation(Euler(e) * rotation());
    } else {
        SetLocalRotation(localRotation_ * Euler(e));
    }
}

void Transform::LookAt(const Vec3& p, const Vec3& worldUp) { SetRotation(LookRotation(p - position(), worldUp)); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Counts a transform as its own child, which also makes SetParent refuse this as its own parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (auto* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::Detach() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world pose is read while the old parent is still linked; after Detach the chain it comes
    // from is gone.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    Detach();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (keepWorld) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * wr);
            const Vec3 ps = parent->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3; a zero parent axis gives 0
            // in place of a division by zero.
            localScale_ = Vec3(ps.x ? ws.x / ps.x : 0, ps.y ? ws.y / ps.y : 0, ps.z ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    gameObject().OnParentChanged();
}

size_t Transform::GetSiblingIndex() const {
    if (!parent_) return gameObject().RootIndex();
    auto& sib = parent_->children_;
    return size_t(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(size_t i) {
    if (!parent_) {
        gameObject().SetRootIndex(i);
        return;
    }
    auto& sib = parent_->children_;
    // Removal comes first, so the index counts the list without this: moving A in A, B, C to 2
    // gives B, C, A. Larger values clamp to the end.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    sib.insert(sib.begin() + std::min(i, sib.size()), this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(~size_t(0)); }

Transform* Transform::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->gameObject().name() != head) continue;
        if (slash == std::string::npos) return c;
        // A sibling of the same name may hold the rest of the path, so a failed descent goes on
        // with the next child.
        if (auto* r = c->Find(path.substr(slash + 1))) return r;
    }
    return nullptr;
}

}  // namespace engine
