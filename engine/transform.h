#pragma once
// Position, rotation and scale of a scene object, and its place in the
// hierarchy (parent, ordered children). Every scene object has exactly one;
// it lives and dies with its object.

#include <string_view>
#include <vector>

#include "engine/vector.h"

namespace engine {

class GameObject;

namespace detail {
class World;
}

enum class Space { World, Self };

class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    // Null makes it a root of the scene it is in. With worldPositionStays the
    // world position, rotation and scale are kept, else the local values.
    // A parent that would make a cycle is refused with an error line. The
    // object takes its new root's scene; activation changes run callbacks.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    // Null when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names through children separated
    // by "/"; inactive children count. Null when any step is missing.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // True when it is the given transform or below it.
    bool IsChildOf(const Transform* ancestor) const;

    // --- local space ---
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = Quaternion::Normalize(q); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    // --- world space ---
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // Product of the local scales up the hierarchy (exact without rotated
    // non-uniform scale).
    Vector3 lossyScale() const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    // Rotation only.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

    void Translate(Vector3 t, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDeg, Space relativeTo = Space::Self);

private:
    friend class GameObject;
    friend class detail::World;
    explicit Transform(GameObject* owner) : gameObject_(owner) {}

    // The parent and the local values first: whatever moves an object each
    // frame reads and writes them together.
    Transform* parent_ = nullptr;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    GameObject* gameObject_;
    std::vector<Transform*> children_;
};

}  // namespace engine
