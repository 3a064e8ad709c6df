#pragma once
// The furniture covers placed in each area of the loaded story world, and the
// question whether one hides a character's foot point (and at which sorting
// layer and order). A node of an area shows one fid at a time; each fid brings
// the covers its area's fid-to-covers rows list, counted by node so that a
// cover stays while any node needs it. Main thread only: the point query
// reuses one result list.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "engine/vector.h"
#include "storyworld/cover/grid_quad_tree.h"

namespace storyworld {

class ICoverSceneTable;
class IsometricAreaTable;
class CoverInfo;
class HomeClickMgr;

struct GridQuadTreeCoverItem {
    int32_t coverIndex = 0;    // record index in the cover list of areaOwnCover
    int32_t areaOwnCover = 0;  // the area whose cover table holds the record
};
std::ostream& operator<<(std::ostream& os, const GridQuadTreeCoverItem& item);

struct DynamicCoverInfo {
    int64_t OldFid = 0;
    bool IsDestroyCoverWhenSkip = false;
};

// What the manager asks of the world's tap router.
struct CoverTapRouter {
    // The click area under a point, -1 outside every one.
    std::function<int32_t(engine::Vector3)> GetClickArea;
    // An area's cover bounds, null when its click template has none.
    std::function<const CoverInfo*(int32_t)> GetAreaCoverInfo;
    static CoverTapRouter Of(HomeClickMgr& clickMgr);
};

class UnsafeNewCoverManager {
public:
    using CoverTree = GridQuadTreeItemManager<GridQuadTreeCoverItem>;
    using CoverItem = GridQuadTreeItem<GridQuadTreeCoverItem>;

    static constexpr int32_t DefaultNpcSortingOrder = 32767;
    static constexpr int32_t DefaultNpcSortingLayer = 100;
    // The default tree: side 100 about (0, 0), sized for objects of 100.
    static constexpr float kDefaultTreeSide = 100.0f;
    static inline bool IsEnable = true;
    // The id of "TopLayer".
    static int32_t DefaultNpcSortingLayerId();

    UnsafeNewCoverManager() = default;
    ~UnsafeNewCoverManager();
    UnsafeNewCoverManager(const UnsafeNewCoverManager&) = delete;
    UnsafeNewCoverManager& operator=(const UnsafeNewCoverManager&) = delete;

    void SetTapRouter(CoverTapRouter router) { router_ = std::move(router); }
    // The tables are the caller's and must outlive the manager's use of them.
    void Init(const ICoverSceneTable* sceneTable);
    void OnSettingFnAttchment(int32_t areaIndex, int64_t fid, int32_t nodeIndex);
    bool isCovered(float x, float y, int32_t& sortingOrder, int32_t& sortingLayerId);
    static bool IsOnTop(int32_t sortingOrder, int32_t sortingLayerId) {
        return sortingOrder == DefaultNpcSortingOrder && sortingLayerId == DefaultNpcSortingLayerId();
    }
    // By layer values: true when layer b draws below the best, or on it at an
    // order not above the current one.
    static bool CompareSortingOrder(int32_t bestLayerValue, int32_t order, int32_t layerValue, int32_t recordOrder) {
        return layerValue < bestLayerValue || (layerValue == bestLayerValue && order >= recordOrder);
    }

    void AddDynamicCover(const void* track, int64_t oldFid, bool destroyWhenSkip);
    void RemoveDynamicCover(const void* track) { _dynamicCoverInfos.erase(track); }
    const DynamicCoverInfo* GetDynamicCoverInfo(const void* track) const;

    int32_t CalNativeSize() const;
    void Dispose();

    // Read access for tools and tests.
    const CoverTree* AreaTree(int32_t areaIndex) const;
    bool IsCoverActive(int32_t areaIndex, int64_t coverId) const;
    // The fid a node shows, 0 when none is recorded.
    int64_t NodeFid(int32_t areaIndex, int32_t nodeIndex) const;

private:
    struct AreaState {
        std::map<int64_t, std::unique_ptr<CoverItem>> coverItems;  // _coverIdToInfoMap
        std::map<int32_t, int64_t> nodeFids;                      // _fnToFidMap
        std::map<int64_t, std::set<int32_t>> coverNodes;          // _coverIdToFNidList
    };

    AreaState* State(int32_t areaIndex);
    const IsometricAreaTable* AreaTable(int32_t areaIndex) const;
    void RemoveFn(int32_t area, int32_t node);
    void AddFn(int32_t area, int32_t node, int64_t fid);
    void AddCover(int32_t area, int64_t coverId);
    void RemoveCover(int32_t area, int64_t coverId);
    bool IsCreateTree(int32_t area) const { return createdarealist.count(area) != 0; }
    void CreateTreeData(int32_t area);

    const ICoverSceneTable* _sceneTable = nullptr;
    CoverTapRouter router_;
    std::map<int32_t, AreaState> areas_;
    // In creation order: isCovered asks the trees in it.
    std::vector<std::pair<int32_t, std::unique_ptr<CoverTree>>> _coverQuadTreeMap;
    std::map<int32_t, bool> createdarealist;
    std::map<const void*, DynamicCoverInfo> _dynamicCoverInfos;
};

}  // namespace storyworld
