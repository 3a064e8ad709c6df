#pragma once
// Invisible click objects of a story world's areas and furniture nodes, and
// the one winner between furniture and character under a tap, decided by
// sorting layer and order. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/asset_package.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/vector.h"

namespace AssetBundleMgr {
class AssetRequestPack;
}

namespace storyworld {

class IFurnitureWorld;

struct ClickItem {
    int64_t FurnitureID = 0;
    int32_t NPCID = 0;
    void Reset() {
        FurnitureID = -1;
        NPCID = -1;
    }
};

// On a click-area collider object.
class ClickAreaIDValue : public engine::Component {
public:
    int32_t WorldID = 0;
    int32_t AreaID = 0;
    std::unique_ptr<engine::Component> CloneComponent() const override {
        auto c = std::make_unique<ClickAreaIDValue>();
        c->WorldID = WorldID;
        c->AreaID = AreaID;
        return c;
    }
};

// An area's cover bounds (min x, min y, max x, max y).
class CoverInfo : public engine::Component {
public:
    std::array<float, 4> minMax{0, 0, 0, 0};
    std::unique_ptr<engine::Component> CloneComponent() const override {
        auto c = std::make_unique<CoverInfo>();
        c->minMax = minMax;
        return c;
    }
};

// On a clickable-furniture object of a click template.
class ClickFurIDValue : public engine::Component {
public:
    int32_t FnID = 0;          // area-node id of a node's basic object
    int64_t FurnitureID = 0;   // the style's fid; below 1 on a basic object
    int32_t SortingOrder = 0;
    int32_t SortingLayerID = 0;
    std::vector<engine::Vector3> TouchPositions;

    void SetSortingValue(int32_t layerID, int32_t order) {
        SortingLayerID = layerID;
        SortingOrder = order;
    }
    void SetCollider(bool enable);
    void EnableCollider();
    void DisableCollider();
    engine::GameObject* gameObjCache() const { return destroyed_ ? nullptr : gameObject(); }
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void OnEnable() override { SetCollider(true); }
    void OnDestroy() override { destroyed_ = true; }

private:
    engine::PolygonCollider2D* collider_ = nullptr;
    bool colliderLooked_ = false;
    bool destroyed_ = false;
};

// Authoring aid of click templates: the click object kept by its path.
class ClickFurSortingValue : public engine::Component {
public:
    engine::GameObject* ClickObject = nullptr;
    std::string ClickObjectPath;
    void SaveClickObjectPath();
    static std::string GetPath(const engine::GameObject* obj);
    void RefreshClickObject();
};

class HomeClickMgr {
public:
    static constexpr int32_t InvalidClickAreaID = -1;
    static constexpr int64_t InvalidClickFurnitureID = -1;
    static constexpr int32_t InvalidClickNPCID = -1;
    // While false every pick finds nothing and set-up and node changes are ignored.
    static inline bool IsEnable = true;

    HomeClickMgr();
    ~HomeClickMgr();
    HomeClickMgr(const HomeClickMgr&) = delete;
    HomeClickMgr& operator=(const HomeClickMgr&) = delete;

    // The root the area templates are placed under: the one set here, else
    // the world switcher's click root; none without either.
    engine::GameObject* ClickWorld() const;
    void SetClickWorld(engine::GameObject* root) { clickWorld_ = root; }
    // The scene data the reported fid is read from; null: the click object's own fid.
    void SetSceneData(const IFurnitureWorld* scene) { sceneData_ = scene; }
    const IFurnitureWorld* SceneData() const { return sceneData_; }

    bool CheckAddedClickArea(int32_t areaID) const { return AddedClickAreas.count(areaID) != 0; }
    // Takes over one reference of assetRequest; a failed or non-template load
    // gives the key's use back to the pack and adds nothing.
    void AddClickArea(int32_t areaId, const std::string& key, engine::AssetRequestPtr assetRequest,
                      AssetBundleMgr::AssetRequestPack* assetRequestPack);
    // Places a template already in hand (its load is owned elsewhere).
    void AddClickArea(int32_t areaId, const engine::GameObject* clickTemplate);
    CoverInfo* GetAreaCoverInfo(int32_t areaID) const;
    void OnSettingFnAttchment(int32_t areaID, int64_t Fid, int32_t attachmentIndex);

    int32_t GetClickArea(engine::Vector3 pos);
    void GetClickItem(engine::Vector3 pos, const engine::Ray3& ray, ClickItem& clickItem);
    static bool CompareSortingOrder(int32_t layerA, int32_t orderA, int32_t layerB, int32_t orderB);

    int64_t GetFidByAFNID(int32_t afnid) const;
    ClickFurIDValue* GetClickObjWithAFNID(int32_t afnid) const;
    ClickFurIDValue* GetBaseClickObjWithAFNID(int32_t afnid) const;
    ClickFurIDValue* ComputeClickObj(int32_t afnid, int64_t fid) const;
    static int32_t GetAFNIDFomeFID(int64_t fid) {
        return static_cast<int32_t>((fid / 1000000000LL) % 100 * 1000 + (fid / 100000LL) % 1000);
    }
    void EnableClickObject();
    void DisableClickObject();
    void Dispose();

    int clickAreaLayerMask = 0;
    int clickFurnitureLayerMask = 0;
    int clickRoleLayerMask = 0;
    // Held weakly: a click instance removed with its root reads as none.
    std::map<int64_t, engine::ObjectRef<ClickFurIDValue>> FIDToClickObj;
    std::map<int32_t, engine::ObjectRef<ClickFurIDValue>> AFNIDToBasicClickObj;
    std::map<int32_t, engine::ObjectRef<ClickFurIDValue>> AFNIDToClickObj;
    std::map<int32_t, int64_t> AFNIDTOFid;
    std::map<int32_t, engine::ObjectRef<CoverInfo>> CoverInfoDic;
    std::set<int32_t> AddedClickAreas;

private:
    void CollectClickFurObject(engine::GameObject* instance);
    engine::GameObject* AddHomeClickWorld(const engine::GameObject* tmpl);

    engine::ObjectRef<engine::GameObject> clickWorld_;
    const IFurnitureWorld* sceneData_ = nullptr;
    std::map<int32_t, engine::AssetRequestPtr> clikAssetRequests;
    // Scratch of the last pick.
    ClickFurIDValue* clickFurIDValue = nullptr;
    ClickFurIDValue* clickFurIDValue2D = nullptr;
    ClickFurIDValue* clickFurIDValue3D = nullptr;
    int32_t NPCSortingOrder = 0;
    int32_t NPCSortingLayerID = 0;
    engine::RaycastHit hit3D_{};
};

// The kinds click templates list: the tap objects (their area-node id and
// sorting) and their box colliders.
void RegisterClickComponentKinds();

}  // namespace storyworld
