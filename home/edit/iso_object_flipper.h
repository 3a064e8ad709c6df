#pragma once
// Shows a placed object in its facing: one mesh per facing on the child
// node "flipper", a mirror on the x axis, the front or back click areas on
// the object's iso object, and the other children's x positions mirrored.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/component.h"
#include "engine/renderer.h"
#include "home/click/collision_click_asset.h"
#include "home/tables/home_asset_bytes.h"
#include "home/world_data/utility.h"

namespace home {

class IsoObject;

struct IsoObjectFlipperItem {
    ObjectFlipDirection direction = ObjectFlipDirection::Right;
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;  // optional
    // The content's asset names, read by LoadContentAssets; empty when set in code.
    std::string meshName;
    std::string materialName;
};

class IsoObjectFlipper : public engine::Component, public IHomeContentAssets {
public:
    std::vector<IsoObjectFlipperItem> _items;
    std::vector<std::shared_ptr<CollisionClickAsset>> _frontClickAreas;
    std::vector<std::shared_ptr<CollisionClickAsset>> _backClickAreas;
    std::vector<std::string> _ignoreFlipperNamesArray;
    bool isRightFront = true;
    bool isDownBack = true;
    bool useDownBackControl = false;
    // The click files a template names for the two lists, read by LoadContentAssets.
    std::vector<std::string> _frontClickAreaFiles;
    std::vector<std::string> _backClickAreaFiles;

    // Reads the meshes, materials and click files the content names and not
    // yet read; an asset that cannot be read or decoded is left out.
    void LoadContentAssets(HomeContentReader& reader) override;

    ObjectFlipDirection currentDirection() const { return _currDir; }
    // A different facing is stored and shown; the same one changes nothing.
    void currentDirection(ObjectFlipDirection d);
    ObjectFlipDirection initFrontDirection() const {
        return isRightFront ? ObjectFlipDirection::Right : ObjectFlipDirection::Up;
    }
    // -1 where the facing is drawn mirrored, else +1.
    static int32_t MirrorSign(bool useDownBackControl, bool isRightFront, bool isDownBack, ObjectFlipDirection d);

    void AddItem(ObjectFlipDirection direction, std::shared_ptr<engine::Mesh> mesh);
    void RemoveItem(ObjectFlipDirection direction);
    int32_t GetItemsCount() const { return static_cast<int32_t>(_items.size()); }
    const IsoObjectFlipperItem& GetItem(int32_t index) const { return _items.at(static_cast<size_t>(index)); }
    void SetFrontClickAreas(std::vector<std::shared_ptr<CollisionClickAsset>> areas) { _frontClickAreas = std::move(areas); }
    void SetBackClickAreas(std::vector<std::shared_ptr<CollisionClickAsset>> areas) { _backClickAreas = std::move(areas); }
    const std::vector<std::shared_ptr<CollisionClickAsset>>& GetFrontClickAreas() const { return _frontClickAreas; }
    const std::vector<std::shared_ptr<CollisionClickAsset>>& GetBackClickAreas() const { return _backClickAreas; }

    void Start() override;

    // The item whose mesh the flipper node shows; null before any is shown.
    const IsoObjectFlipperItem* ShownItem() const {
        return _shown >= 0 && _shown < GetItemsCount() ? &_items[static_cast<size_t>(_shown)] : nullptr;
    }
    // Which list the iso object picks with: "front", "back", or "none" while it keeps its own.
    const char* ClickAreasInUse() const { return _areasInUse; }

private:
    void __FlipToCurrentDirection();

    struct Child {
        engine::Transform* node;
        float x;
    };
    ObjectFlipDirection _currDir = ObjectFlipDirection::Right;
    engine::Transform* _flipper = nullptr;
    engine::MeshFilter* _meshFilter = nullptr;
    engine::MeshRenderer* _meshRenderer = nullptr;
    IsoObject* _isoObject = nullptr;
    std::unordered_set<std::string> _ignoreNames;
    std::vector<Child> _children;
    bool _childrenFound = false;
    int32_t _shown = -1;
    const char* _areasInUse = "none";
};

}  // namespace home
