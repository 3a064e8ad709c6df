#pragma once
// The iso-world component of a scene object: its iso position (x and y in
// logic units, z the height) and size, the screen rectangle the iso world's
// quad tree holds, and what the home world adds: the identity of the placed
// object shown, click polygons, picking exclusions, a rectangle offset and a
// position callback. It joins the iso world above it while enabled. Main
// thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"
#include "engine/vector.h"
#include "home/click/collision_click_asset.h"
#include "home/click/iso_object_click_asset_extend.h"
#include "home/edit/iso_rect.h"
#include "home/world_data/object_block_type.h"

namespace home {

class IsoWorld;
void RegisterIsoComponentKinds();

// Which node a click asset of IsoObject::clickAssets follows.
struct ClickTrackTransform {
    int32_t index = 0;
    engine::Transform* transform = nullptr;
};

class IsoObject : public engine::Component {
public:
    std::vector<std::shared_ptr<CollisionClickAsset>> clickAssets;
    std::vector<IsoObjectClickAssetExtend*> ClickAssetExtends;
    std::vector<ClickTrackTransform> ClickTrackTransforms;
    bool ignoreClick = false;
    bool ignoreValidBuildingCheck = false;
    // Added to the screen rectangle's left (x), right (y), bottom (z) and top (w) edges.
    engine::Vector4 QTBoundsOffset;
    std::function<void(engine::Vector3)> onChangePosition;
    // 1: click polygons as authored; anything else mirrors them. The facing
    // component writes it directly.
    int32_t _flipX = 1;
    bool forbidCheckScaledTransform = false;

    engine::Vector3 position() const { return _position; }
    // Re-places the node, then raises onChangePosition with the new position.
    void SetPosition(engine::Vector3 p);
    float positionZ() const { return _position.z; }
    void SetPositionZ(float z);
    engine::Vector3 size() const { return _size; }
    // Negative components are stored as 0.
    void SetSize(engine::Vector3 s);

    void SetInstanceId(uint64_t instanceId, home::ObjectBlockType blockType, uint64_t objectId);
    // Drops the position callback and the instance id; object id and block type stay.
    void ClearInstanceId();
    uint64_t InstanceId() const { return _instanceId; }
    uint64_t ObjectId() const { return _objectId; }
    home::ObjectBlockType ObjectBlockType() const { return _objectBlockType; }
    void SetFlipX(int32_t flip) { _flipX = flip; }
    int32_t FlipX() const { return _flipX; }

    // Appends the click assets, each bound to the node it follows.
    void CollectClickAssets(std::vector<CollisionClickAsset*>& result) const;

    // The iso world it belongs to, null when none.
    IsoWorld* isoWorld() const { return world_; }
    const IsoRect& QTBounds() const { return qtBounds_; }
    // Re-places the node at its projected position and recomputes the
    // screen rectangle; the world marks the object changed.
    void FixTransform();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class IsoWorld;
    friend void RegisterIsoComponentKinds();

    void UpdateQTBounds();
    // A changed parent may put the object under another world.
    void CheckParent();
    void Join(IsoWorld* world);
    void Leave();

    engine::Vector3 _size{1.0f, 1.0f, 1.0f};
    engine::Vector3 _position{};
    uint64_t _instanceId = 0;
    uint64_t _objectId = 0;
    home::ObjectBlockType _objectBlockType = home::ObjectBlockType::Terrain;

    IsoWorld* world_ = nullptr;
    IsoRect qtBounds_;
    engine::Transform* cachedParent_ = nullptr;
    bool scaleWarned_ = false;
    bool screenDirty_ = false;
    bool warningDirty_ = false;
};

}  // namespace home
