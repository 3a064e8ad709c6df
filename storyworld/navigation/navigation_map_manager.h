#pragma once
// Walking paths for the characters of a story world: one region map per
// character (its link points over the main maps its navigation types may
// walk) and one single map per active main map (minus its active obstacles).
// Furniture changes and unlocks only mark what they touch; the maps are
// rebuilt lazily before the next path query. Main thread only.

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <tsl/ordered_map.h>

#include "data/blob/home_data_blob_generated.h"
#include "data/native/native_containers.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "runtime/core/time_manager.h"
#include "storyworld/navigation/home_main_map_data.h"
#include "storyworld/navigation/navigation_map.h"
#include "storyworld/navigation/navigation_scene_table.h"

namespace storyworld {

class NavigationMapManager {
public:
    static constexpr int64_t RegionNum = 1000000000;

    explicit NavigationMapManager(config::FlatbufferObjManager& tables);
    ~NavigationMapManager();
    NavigationMapManager(const NavigationMapManager&) = delete;
    NavigationMapManager& operator=(const NavigationMapManager&) = delete;

    // Table names without ".bin" from the world's configuration row.
    void SetLocation(const std::optional<std::string>& location, const std::optional<std::string>& npcNavLocation,
                     const std::optional<std::string>& nav2RegionLocation, int32_t worldId);
    std::future<void> PrepareLinkPointTable();
    void InitNavigationMapManager(const INavigationSceneTable* table, const INavigationSceneData* sceneData);
    // areaId: a region id; fid: the furniture the node shows now (0: none); fnId: the node index.
    void OnSettingFnAttchment(int32_t areaId, int64_t fid, int32_t fnId);
    void UnlockRegion(int32_t areaId);
    void UnlockRegionById(int32_t regionId);
    void InitNavigationMap();
    // Start (moved onto walkable ground when needed), the legs' points, end; none when there is no way.
    NavPath FindPath(engine::Vector2 start, engine::Vector2 end, int32_t npcId);
    int32_t GetPointRegionId(engine::Vector2 tragetPoint) const;
    int32_t CalNativeSize() const;
    void Dispose();

    // Filled by the scene table from the area configuration.
    std::unordered_map<int32_t, bool> AreaNavIsDefaultExist;
    std::unordered_map<int32_t, std::vector<int32_t>> SceneToMainMapRelation;

    int32_t RegionBaseId = 0;
    bool NavMapReadyed = false;

    // Read by tests and tools.
    const std::vector<int32_t>& ActiveMainMapIds() const { return _activeMainMapIds; }
    const std::vector<int64_t>& ActiveObsMapIds() const { return _activeObsMapIds; }
    const std::vector<int32_t>& NeedRefreshRegionMapIds() const { return _needRefreshRegionMapIds; }
    const std::vector<int64_t>& NeedRefreshRegionObsMapIds() const { return _needRefreshRegionObsMapIds; }
    bool IsValid() const { return _isValid; }
    bool IsNeedRefreshMap() const { return _isNeedRefreshMap; }
    bool IsNeedUnlockMap() const { return _isNeedUnlockMap; }
    uint32_t TaskJumpHandle() const { return _onTaskJumpHandle; }
    const NavigationMap* RegionMap(int32_t npcId) const;
    const NavigationMap* SingleMap(int32_t mainMapId) const;
    const std::string& WorldLinkPointLocation() const { return _worldLinkPointLocation; }
    const tsl::ordered_map<int32_t, Core::home::HomeLinkPointData>& HomeLinkPointDataDic() const { return _homeLinkPointDataDic; }

private:
    void InitNavigationData();
    void GenMainMapData();
    void GenObstacleMapData();
    void GenLinkPointData();
    void EventRegisterObserver();
    void OnTaskJump();
    void TaskJumpInitMap();
    void AddFn(int32_t regionId, int32_t fnId, int64_t fid);
    void RemoveFn(int32_t regionId, int32_t fnId);
    void RecordNeedRefreshMapId(int32_t regionId);
    void RecordNeedRefreshObsMapId(int32_t regionId, int32_t fnId);
    void TransformSceneToNavigationId();
    void InitWorldRegionMap();
    void InitSingleMap();
    bool PointInObsMaps(const Core::home::HomeLinkPointData& point) const;
    bool RefreshObsMapHaveLinkPoint() const;
    void RefreshSingleRegionMap();
    void UnlockRegionMap();
    std::span<const int64_t> ObstaclesOfFid(int64_t fid) const;
    void ReleaseTables();

    config::FlatbufferObjManager& _tables;
    config::FlatbufferObjManager::Holder<HomeDataBlob::HomeNavLinkPointDataBlob> _navLinkPointTable;
    config::FlatbufferObjManager::Holder<HomeDataBlob::HomeNpcToNavTypeDataBlob> _homeNpcToNavTypeTable;
    config::FlatbufferObjManager::Holder<HomeDataBlob::HomeNavTypeToRegionDataBlob> _navTypeToRegionTable;
    NativeUtility::NativeHashMap<int32_t, int32_t> _npcToNavTypeMap;
    NativeUtility::NativeHashMap<int32_t, int32_t> _navTypeToRegionMap;
    const INavigationSceneTable* _sceneTable = nullptr;
    const INavigationSceneData* _sceneData = nullptr;
    std::vector<int32_t> _activeMainMapIds;
    std::vector<int64_t> _activeObsMapIds;
    std::unordered_map<int32_t, std::unique_ptr<NavigationMap>> _regionMap;
    std::unordered_map<int32_t, std::unique_ptr<NavigationMap>> _singleMapDic;
    tsl::ordered_map<int32_t, tsl::ordered_map<int32_t, int64_t>> _regionAndFnToFid;
    std::string _worldLinkPointLocation, _worldNpcNavLocation, _worldNav2RegionLocation;
    std::vector<int32_t> _needRefreshRegionMapIds;
    std::vector<int64_t> _needRefreshRegionObsMapIds;
    bool _isValid = false;
    bool _isNeedRefreshMap = false;
    bool _isNeedUnlockMap = false;
    uint32_t _onTaskJumpHandle = 0;
    std::vector<std::shared_ptr<Core::Manager::ICancel>> _taskJumpTimers;
    tsl::ordered_map<int32_t, Core::home::HomeMainMapData> _homeMainMapDataDic;
    tsl::ordered_map<int64_t, Core::home::HomeObstacleMapData> _homeObstacleMapDataDic;
    tsl::ordered_map<int32_t, Core::home::HomeLinkPointData> _homeLinkPointDataDic;
};

}  // namespace storyworld
