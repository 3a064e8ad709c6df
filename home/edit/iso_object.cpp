/*
 * Keeps an object's node and screen rectangle in step with its logic position, and its membership
 * in step with the iso world above it. Setters of position and size end in FixTransform, which
 * projects the node, recomputes the rectangle and then tells the world. Enabling joins a world,
 * disabling leaves it, and each update checks for a new parent. While world_ is null the rectangle
 * is empty and the node is not moved.
 */
#include "home/edit/iso_object.h"

#include <algorithm>

#include "engine/game_object.h"
#include "home/edit/iso_world.h"

namespace home {

using engine::Vector3;

void IsoObject::SetPosition(Vector3 p) {
    _position = p;
    FixTransform();
    if (onChangePosition) onChangePosition(_position);
}

// Unlike SetPosition, this does not raise onChangePosition.
void IsoObject::SetPositionZ(float z) {
    _position.z = z;
    FixTransform();
}

void IsoObject::SetSize(Vector3 s) {
    _size = {std::max(0.0f, s.x), std::max(0.0f, s.y), std::max(0.0f, s.z)};
    FixTransform();
}

void IsoObject::SetInstanceId(uint64_t instanceId, home::ObjectBlockType blockType, uint64_t objectId) {
    _instanceId = instanceId;
    _objectBlockType = blockType;
    _objectId = objectId;
}

void IsoObject::ClearInstanceId() {
    onChangePosition = nullptr;
    _instanceId = 0;
}

void IsoObject::CollectClickAssets(std::vector<CollisionClickAsset*>& result) const {
    for (const auto& a : clickAssets) {
        if (!a) continue;
        a->SetTransform(transform());
        result.push_back(a.get());
    }
    // Runs after the loop above, which bound every asset to the object's own node, so a tracked
    // node wins. An entry {0, roof} rebinds asset 0; a null node or an index out of range leaves
    // the binding as it was.
    for (const auto& track : ClickTrackTransforms) {
        if (!track.transform || track.index < 0 || track.index >= static_cast<int32_t>(clickAssets.size())) continue;
        if (auto& a = clickAssets[static_cast<size_t>(track.index)]) a->SetTransform(track.transform);
    }
    for (IsoObjectClickAssetExtend* ext : ClickAssetExtends) {
        if (!ext) continue;
        for (int i = 0; i < ext->GetClickAssetCount(); ++i) {
            CollisionClickAsset* a = ext->GetClickAsset(i);
            if (!a) continue;
            a->SetTransform(ext->transform());
            result.push_back(a);
        }
    }
}

void IsoObject::FixTransform() {
    if (world_ && gameObject()) {
        engine::Transform* t = transform();
        engine::Vector2 p = world_->IsoToScreen(_position);
        // The projection gives only x and y; the node keeps its own z.
        t->SetPosition({p.x, p.y, t->position().z});
    }
    UpdateQTBounds();
    if (world_) world_->MarkDirty(this);
}

void IsoObject::UpdateQTBounds() {
    if (!world_) {
        qtBounds_ = {};
        return;
    }
    const engine::Matrix4x4& m = world_->isoMatrix();
    const float h = world_->tileHeight();
    const Vector3& p = _position;
    const Vector3& s = _size;
    // Each edge comes from the footprint corner that is extreme in that direction. Height lifts
    // bottom and top separately: with h = 10, p.z = 2 and s.z = 3, they rise by 20 and 50.
    float left = m.MultiplyPoint3x4({p.x, p.y + s.y, p.z}).x + QTBoundsOffset.x;
    float right = m.MultiplyPoint3x4({p.x + s.x, p.y, p.z}).x + QTBoundsOffset.y;
    float bottom = m.MultiplyPoint3x4(p).y + p.z * h + QTBoundsOffset.z;
    float top = m.MultiplyPoint3x4({p.x + s.x, p.y + s.y, p.z + s.z}).y + (p.z + s.z) * h + QTBoundsOffset.w;
    qtBounds_ = IsoRect(engine::Vector2{left, bottom}, engine::Vector2{right, top});
}

void IsoObject::Awake() {
    cachedParent_ = transform()->parent();
    FixTransform();
}

void IsoObject::OnEnable() {
    cachedParent_ = transform()->parent();
    Join(gameObject()->GetComponentInParent<IsoWorld>());
}

void IsoObject::OnDisable() { Leave(); }

void IsoObject::Update() { CheckParent(); }

void IsoObject::CheckParent() {
    engine::Transform* parent = transform()->parent();
    if (parent == cachedParent_) return;
    cachedParent_ = parent;
    IsoWorld* w = gameObject()->GetComponentInParent<IsoWorld>();
    // A null w works too: Leave clears world_, and Join then returns at once.
    if (w != world_) {
        Leave();
        Join(w);
    } else {
        FixTransform();
    }
}

void IsoObject::Join(IsoWorld* world) {
    if (world_ == world) return;
    Leave();
    // A disabled world takes its objects back when it is enabled again.
    if (world && world->isActiveAndEnabled()) {
        world_ = world;
        world->AddIsoObject(this);
    }
    FixTransform();
}

void IsoObject::Leave() {
    if (!world_) return;
    IsoWorld* w = world_;
    // Cleared before the removal call, while the rectangle keeps its old value until that call has
    // returned.
    world_ = nullptr;
    w->RemoveIsoObject(this);
    UpdateQTBounds();
}

}  // namespace home
