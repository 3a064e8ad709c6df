/*
 * Computes world position, rotation and scale from local values by walking up the parents. Only
 * the local values are stored, so a world read recurses to the root, and a world setter converts
 * its argument through the parent's current world values. Parent changes go through detail::World,
 * while sibling order is edited here, directly in the parent's child list.
 */
#include "engine/transform.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/world.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Keeping the local values needs none of the world ones (copies and pools
    // place every node this way).
    if (!worldPositionStays) {
        detail::World::Get().Reparent(this, parent);
        return;
    }
    // World values must be read before Reparent, since they are computed through the old parent.
    // Afterwards the setters turn them into local values under the new one; a refusal leaves the
    // local values untouched.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    if (!detail::World::Get().Reparent(this, parent) || !worldPositionStays) return;
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // A parent scale of 0 cannot be divided out, so that axis takes the world scale as its local
    // one. World scale 6 under a parent of 2 gives 3.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* cur = this;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        const Transform* next = nullptr;
        // The first child with the name wins, with no going back: if two children are named a and
        // only the second has a child b, "a/b" gives null.
        for (Transform* ch : cur->children_)
            if (ch->gameObject_->name() == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) return const_cast<Transform*>(cur);
        start = slash + 1;
    }
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& sib = parent_->children_;
        return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
    }
    auto roots = gameObject_->scene().GetRootGameObjects();
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject_) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // root order follows creation
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // Clamped after the removal, so the index counts places among the other siblings. With three
    // children two remain, and the 3 from SetAsLastSibling becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p;
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion q) {
    q = Quaternion::Normalize(q);
    localRotation_ = parent_ ? Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * q) : q;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::Translate(Vector3 t, Space relativeTo) {
    if (relativeTo == Space::World)
        SetPosition(position() + t);
    else
        SetPosition(position() + TransformDirection(t));
}

void Transform::Rotate(Vector3 eulerDeg, Space relativeTo) {
    Quaternion e = Quaternion::Euler(eulerDeg);
    if (relativeTo == Space::Self)
        localRotation_ = Quaternion::Normalize(localRotation_ * e);
    else
        SetRotation(e * rotation());
}

}  // namespace engine
