#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Position, rotation and scale in a parent/child hierarchy with sibling order.
// The world matrix is cached and refreshed lazily after a change here or above.
class Transform final : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Forward(); }
    Vec3 right() const { return rotation() * Right(); }
    Vec3 up() const { return rotation() * Up(); }
    void SetForward(const Vec3& f) { SetRotation(LookRotation(f)); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;
    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Up());

    // Hierarchy. keepWorld keeps the world pose; otherwise the local pose is kept.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* root();
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t i);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    // A direct or deeper child by name, or a path "a/b/c".
    Transform* Find(const std::string& path) const;
    // Changes on every move of this transform or an ancestor; read it after reading the pose.
    uint32_t version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void Detach();

    Vec3 localPosition_{0};
    Quat localRotation_ = Identity();
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_{1};
    mutable Quat worldRotation_ = Identity();
    mutable bool dirty_ = true;
    uint32_t version_ = 0;
};

}  // namespace engine
