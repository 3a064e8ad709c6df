/*
 * Ties a part to a companion iso object in two steps: the parent's iso position moves the
 * companion, and the companion's transform position moves the part. The first step runs from the
 * parent's callback, the second also on enabling and in the late update, which catches moves the
 * callback did not cause.
 */
#include "home/edit/iso_object_parent_synchronizer.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/edit/iso_object.h"

namespace home {

void IsoObjectParentSynchronizer::Awake() {
    _selfTransform = transform();
    if (Parent == nullptr) return;
    // The parent may outlive the part: its callback checks that the part is still there.
    Parent->onChangePosition = [this, alive = std::weak_ptr<bool>(_alive)](engine::Vector3 p) {
        if (!alive.expired()) OnChangePosition(p);
    };
    engine::GameObject* companion = engine::GameObject::Create(Parent->gameObject()->name());
    companion->transform()->SetParent(Parent->transform()->parent(), false);
    _selfIsoObject = companion->AddComponent<IsoObject>();
    _selfIsoObject->SetSize(Size);
    _selfIsoObject->ignoreClick = true;
    _selfIsoObject->ignoreValidBuildingCheck = true;
    _isoSelfTransform = companion->transform();
    _isoSelfPos = _isoSelfTransform->position();
    SetPosition(_isoSelfPos);
}

void IsoObjectParentSynchronizer::OnEnable() {
    if (_isoSelfTransform != nullptr) SetPosition(_isoSelfTransform->position());
}

void IsoObjectParentSynchronizer::SetPosition(engine::Vector3 p) {
    // Lets a caller place the part before Awake has stored the transform.
    if (_selfTransform == nullptr) _selfTransform = transform();
    _selfTransform->SetPosition({p.x + LocalPosition.x, p.y + LocalPosition.y, p.z + LocalPosition.z});
}

void IsoObjectParentSynchronizer::UpdateSize(engine::Vector3 size) {
    const bool same = size.x == Size.x && size.y == Size.y && size.z == Size.z;
    // Stored even without a companion, since Awake passes Size on when it makes one.
    Size = size;
    if (!same && _selfIsoObject != nullptr) _selfIsoObject->SetSize(size);
}

void IsoObjectParentSynchronizer::OnChangePosition(engine::Vector3 q) {
    if (_selfIsoObject == nullptr) return;
    // The companion must move first, as the position read back below is the one the part follows.
    _selfIsoObject->SetPosition({q.x, q.y, q.z + IsoDepthOffset});
    _isoSelfPos = _isoSelfTransform->position();
    SetPosition(_isoSelfPos);
}

void IsoObjectParentSynchronizer::InsObjectLateUpdate() {
    if (_isoSelfTransform == nullptr) return;
    const engine::Vector3 p = _isoSelfTransform->position();
    const float dx = p.x - _isoSelfPos.x, dy = p.y - _isoSelfPos.y, dz = p.z - _isoSelfPos.z;
    // _isoSelfPos stays as it was here, so small moves add up: two of 0.02 make 0.04, squared
    // 0.0016, and are followed.
    if (dx * dx + dy * dy + dz * dz < FollowThreshold) return;
    _isoSelfPos = p;
    SetPosition(p);
}

void IsoObjectParentSynchronizer::OnDestroy() {
    // Cleared first, which turns OnEnable and the late update into no-ops for the companion.
    _isoSelfTransform = nullptr;
    if (_selfIsoObject != nullptr) {
        engine::Object::Destroy(_selfIsoObject->gameObject());
    }
    _selfIsoObject = nullptr;
    // Expires the weak pointer held by the parent's callback, which then does nothing.
    _alive.reset();
}

}  // namespace home
