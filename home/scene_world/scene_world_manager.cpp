/*
 * Gives access to the home's controller and its scenes, builds the home's tables on first use,
 * matches an old guide layout against owned buildings, and reports on the buildings and locked
 * zones of a home. A report opens the local block cache, gets the current block versions from a
 * source, and takes each block from the cache when the version matches, or else from the source.
 * Reports are coroutines that can outlast the manager: they carry a shared alive flag beside the
 * plain pointer and test it after every await before using the pointer.
 */
#include "home/scene_world/scene_world_manager.h"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/log_console.h"
#include "home/format/world_setting_file.h"
#include "home/remote/local_block_cache_manager.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/tables/building_summary_initial_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/tables/foundation_icon_manager.h"
#include "home/tables/object_size_info_manager.h"
#include "home/tables/room_camera_restriction_manager.h"
#include "home/tables/wallpaper_style_manager.h"
#include "home/world_data/world_setting.h"

namespace home {

namespace {
// Makes the table on the first call and returns the same one afterwards. The slot is filled after
// Init has returned, so an Init that throws leaves it empty and the next call tries again. The
// slot keeps ownership; callers must not delete the pointer or hold it past the slot's disposal.
template <class T>
T* Lazy(std::unique_ptr<T>& slot) {
    if (!slot) {
        auto made = std::make_unique<T>();
        made->Init();
        slot = std::move(made);
    }
    return slot.get();
}

// Calls Dispose where the table type has one, decided at compile time, and then frees the table.
// An empty slot is left alone, so a table nobody asked for is not created just to be disposed of.
template <class T>
void DisposeOf(std::unique_ptr<T>& slot) {
    if (!slot) return;
    if constexpr (requires(T& t) { t.Dispose(); }) slot->Dispose();
    slot.reset();
}
}  // namespace

SceneWorldManager::SceneWorldManager() = default;
// Running reports hold their own share of the flag, so it can still be read after the manager is
// gone; this write is what tells them to stop.
SceneWorldManager::~SceneWorldManager() { *_alive = false; }

void SceneWorldManager::OnDestroy() {
    *_alive = false;
    ClearInterface();
    DisposeOf(_wallpaperStyleManager);
    DisposeOf(_fmBuildRestrictionAttributesManager);
    DisposeOf(_fmBuildManager);
    DisposeOf(_objSizeInfoMgr);
    DisposeOf(_foundationIconManager);
}

WallpaperStyleManager* SceneWorldManager::GetWallpaperStyleManager() { return Lazy(_wallpaperStyleManager); }
FmBuildRestrictionAttributesManager* SceneWorldManager::GetFmBuildRestrictionAttributesManager() {
    return Lazy(_fmBuildRestrictionAttributesManager);
}
FMBuildManager* SceneWorldManager::GetFmBuildManager() { return Lazy(_fmBuildManager); }
BuildingSummaryInitialManager* SceneWorldManager::GetBuildingSummaryInitialManager() {
    return Lazy(_buildingSummaryInitialMgr);
}
ObjectSizeInfoManager* SceneWorldManager::GetObjectSizeInfoManager() { return Lazy(_objSizeInfoMgr); }
FoundationIconManager* SceneWorldManager::GetFoundationIconManager() { return Lazy(_foundationIconManager); }

// Null until a controller is registered, and after it is gone, so callers must check. The same
// holds for the two getters below.
SceneWorldBehavior* SceneWorldManager::GetMainWorld() const {
    return _sceneWorldController != nullptr ? _sceneWorldController->MainWorld : nullptr;
}

SceneRoomBehavior* SceneWorldManager::GetSubWorld() const {
    return _sceneWorldController != nullptr ? _sceneWorldController->SubWorld : nullptr;
}

IsometricSceneBase* SceneWorldManager::GetCurrentWorld() const {
    if (_sceneWorldController == nullptr) return nullptr;
    return _sceneWorldController->CurrentScene();
}

// Without a controller the request is dropped, not kept for later: the controller must be
// registered before this is called.
void SceneWorldManager::SetupWorld(int64_t userId, int64_t friendUserId, int32_t roomId) {
    if (_sceneWorldController != nullptr) _sceneWorldController->Init(userId, friendUserId, roomId);
}

// Pairs layout rows with owned buildings of the same config id and the same warehouse state. Every
// row yields a building to add, and a matched building is listed for deletion because the row
// replaces it. Placed buildings left without a row go to the warehouse. With two placed rows of
// config 7 and placed instances 11, 12 and 13 in that order, two are added, 11 and 12 are deleted
// and 13 is stored.
FixOldGuideBuildingResult SceneWorldManager::FixOldGuideBuilding(IOwnedBuildDataManager& owned,
                                                                 const BuildingSummaryInitialManager& layout) {
    using Lists = std::map<uint32_t, std::vector<uint32_t>>;
    const BuildDetailList placedDetails = owned.GetBuildAllDataByWarehouse(false);
    const BuildDetailList storedDetails = owned.GetBuildAllDataByWarehouse(true);
    Lists placed, stored;
    for (const auto& [id, d] : placedDetails) placed[d.objectConfigId].push_back(id);
    for (const auto& [id, d] : storedDetails) stored[d.objectConfigId].push_back(id);
    // Starts with the placed buildings alone: stored ones that match no row are already in the
    // warehouse and appear in no list.
    std::vector<uint32_t> remaining;
    for (const auto& [id, d] : placedDetails) remaining.push_back(id);
    FixOldGuideBuildingResult out;
    for (int32_t i = 0; i < layout.DataCount(); ++i) {
        const IsometricEngine::BuildingSummaryItemData* row = layout.GetData(i);
        if (row == nullptr) continue;
        BuildObjectDetailStruct d;
        d.objectConfigId = row->ObjectConfigId();
        d.roomId = row->RoomId();
        d.minX = row->MinX();
        d.minY = row->MinY();
        d.maxX = row->MaxX();
        d.maxY = row->MaxY();
        d.warehouse = row->Warehouse();
        d.functionId = row->FunctionId();
        d.flipType = row->FlipType();
        out.addDetails.push_back(d);
        // The lookup stays within one state, so a row meant for the warehouse never uses up a
        // placed building, or the reverse.
        Lists& m = row->Warehouse() ? stored : placed;
        auto it = m.find(row->ObjectConfigId());
        // The row was added to the result above, so a layout building the user does not own is
        // still created; there is just nothing to delete for it.
        if (it == m.end()) continue;
        if (!it->second.empty()) {
            const uint32_t id = it->second.front();
            out.delInsIDs.push_back(id);
            std::erase(remaining, id);
            // The used instance leaves the list so that the next row of the same config id takes
            // another one, and no id is listed for deletion twice.
            it->second.erase(it->second.begin());
        }
        if (it->second.empty()) m.erase(it);
    }
    out.removeToWarehouseInsIDs = std::move(remaining);
    return out;
}

// The work is done within the call and the returned task is already completed. Any exception,
// including the one for absent owned data, is stored in the task and reaches the caller on
// awaiting it, not from the call itself.
Framework::Tasks::Task<FixOldGuideBuildingResult> SceneWorldManager::FixOldGuideBuildingDataAsync() {
    IOwnedBuildDataManager* owned =
        ownedBuildData != nullptr ? ownedBuildData : NewHomeSystemDataManager::Instance().GetOwnedBuildDataManager(false);
    Framework::Tasks::TaskCompletionSource<FixOldGuideBuildingResult> done;
    try {
        if (owned == nullptr) throw std::runtime_error("FixOldGuideBuildingDataAsync: no owned-building data");
        done.TrySetResult(FixOldGuideBuilding(*owned, *GetBuildingSummaryInitialManager()));
    } catch (...) {
        done.TrySetException(std::current_exception());
    }
    return done.Task();
}

namespace {
// The guide marker block's build sub-block in world 1.
constexpr uint64_t kGuideMarkerBlock = 100000000100100012ull;
}  // namespace

// One object report runs at a time: a call made during a run gets that run's task, whatever ids it
// passes. After completion a new call starts over, and the summary list is emptied first so that
// an earlier user's list is not shown meanwhile.
Framework::Tasks::Task<StatisticalData> SceneWorldManager::StatisticalObjectData(int64_t userId, int64_t friendUserId) {
    if (_objectReport && !_objectReport->IsCompleted()) return *_objectReport;
    _cachedBuildingSummaryList = {};
    _objectReport.emplace(RunObjectReport(this, _alive, userId, friendUserId));
    return *_objectReport;
}

Framework::Tasks::Task<StatisticalData> SceneWorldManager::RunObjectReport(SceneWorldManager* self,
                                                                           std::shared_ptr<bool> alive, int64_t userId,
                                                                           int64_t friendUserId) {
    StatisticalData data;
    BuildingSummaryDataList list;
    for (int32_t w : {1, 2}) {
        auto world = ObjectReportOfWorld(self, alive, w, userId, friendUserId, data, list);
        co_await world;
        // The flag is tested before self is used again. A report cut short returns what it has
        // counted so far and leaves the cached list unset.
        if (!*alive) co_return data;
    }
    // The list is handed over after both worlds are read, so readers of the cache never see one
    // world without the other.
    self->_cachedBuildingSummaryList = std::move(list);
    co_return data;
}

// Adds one world's blocks to data and list. Both are references into the calling coroutine, which
// awaits this one and so keeps them alive until it ends.
Framework::Tasks::Task<void> SceneWorldManager::ObjectReportOfWorld(SceneWorldManager* self, std::shared_ptr<bool> alive,
                                                                    int32_t w, int64_t userId, int64_t friendUserId,
                                                                    StatisticalData& data, BuildingSummaryDataList& list) {
    auto gone = [&] {
        if (*alive) return false;
        engine::LogConsole::Write(engine::LogType::Error,
                                  "SceneWorldManager: the object report of world " + std::to_string(w) +
                                      " ended, the manager went while it read the blocks");
        return true;
    };
    LocalBlockCacheManager cache;
    auto open = cache.Init(userId, friendUserId, w);
    co_await open;
    if (gone()) co_return;
    const StatisticsSource source = self->ReportSource();
    std::optional<std::vector<std::pair<uint64_t, uint32_t>>> versions;
    // Versions are asked for under the world id plus 10000, thus 10001 for world 1 and 10002 for
    // world 2.
    if (source.blockVersions) versions = source.blockVersions(w + 10000);
    // A home with no known blocks has saved nothing yet: world 1 is then counted from the default
    // buildings, and world 2 adds nothing.
    if (!versions || versions->empty()) {
        if (w == 1) AddDefaultBuildings(data, list);
        co_return;
    }
    bool defaults = false;
    std::unique_ptr<RoomCameraRestrictionManager> rooms;
    // Without the marker block, world 1 gets the default buildings on top of its blocks, and the
    // defaults flag tells the block pass so. World 2 instead loads the room table for that pass.
    // With the marker, blocks are counted with neither.
    const bool marker = std::any_of(versions->begin(), versions->end(), [](const auto& v) { return v.first == kGuideMarkerBlock; });
    if (!marker) {
        if (w == 1) {
            AddDefaultBuildings(data, list);
            defaults = true;
        } else {
            rooms = std::make_unique<RoomCameraRestrictionManager>();
            rooms->Init(w);
        }
    }
    for (const auto& [block, version] : *versions) {
        auto row = cache.GetBlockByteCacheAsync(block);
        co_await row;
        if (gone()) co_return;
        const std::optional<BlockBytesSQLiteData> cached = row.Result();
        // Cached bytes count when their version equals the listed one. A row cached at version 4
        // while the list says 5 is passed over and the block is taken from the source; if that has
        // no bytes either, the block adds nothing.
        if (cached && cached->version == version) {
            FillStatisticalData(cached->bytes, block, w, rooms.get(), defaults, data, list);
        } else if (source.blockBytes) {
            if (const auto bytes = source.blockBytes(w, block)) FillStatisticalData(*bytes, block, w, rooms.get(), defaults, data, list);
        }
    }
    if (rooms) rooms->Dispose();
}

// Shares a running report in the same way as the object report, but keeps its own task, so the two
// kinds can run side by side. It covers world 1 alone.
Framework::Tasks::Task<StatisticalData> SceneWorldManager::StatisticalForbiddenZone(int64_t userId,
                                                                                   int64_t friendUserId) {
    if (_zoneReport && !_zoneReport->IsCompleted()) return *_zoneReport;
    _zoneReport.emplace(RunForbiddenZoneReport(this, _alive, 1, userId, friendUserId));
    return *_zoneReport;
}

Framework::Tasks::Task<StatisticalData> SceneWorldManager::RunForbiddenZoneReport(SceneWorldManager* self,
                                                                                  std::shared_ptr<bool> alive,
                                                                                  int32_t w, int64_t userId,
                                                                                  int64_t friendUserId) {
    StatisticalData data;
    WorldSettingData record;
    // The zones come from the world's setting, so without a readable one the report ends empty
    // before the cache is opened.
    if (!IsometricSceneBase::LoadWorldSettingData(WorldSettingFile::Path(w), record)) co_return data;
    WorldSetting setting;
    setting.Init(record);
    LocalBlockCacheManager cache;
    auto open = cache.Init(userId, friendUserId, w);
    co_await open;
    auto gone = [&] {
        if (*alive) return false;
        engine::LogConsole::Write(engine::LogType::Error,
                                  "SceneWorldManager: the locked-zone report of world " + std::to_string(w) +
                                      " ended, the manager went while it read the blocks");
        return true;
    };
    if (gone()) co_return data;
    const StatisticsSource source = self->ReportSource();
    std::optional<std::vector<std::pair<uint64_t, uint32_t>>> versions;
    if (source.blockVersions) versions = source.blockVersions(w + 10000);
    // No version list means no blocks to check and an empty result; there is no fallback to
    // default buildings here.
    if (!versions) co_return data;
    for (const auto& [block, version] : *versions) {
        auto row = cache.GetBlockByteCacheAsync(block);
        co_await row;
        if (gone()) co_return data;
        const std::optional<BlockBytesSQLiteData> cached = row.Result();
        if (cached && cached->version == version) {
            CheckForbiddenZoneStatisticalData(cached->bytes, block, setting, data.forbiddenZoneResults);
        } else if (source.blockBytes) {
            if (const auto bytes = source.blockBytes(w, block))
                CheckForbiddenZoneStatisticalData(*bytes, block, setting, data.forbiddenZoneResults);
        }
    }
    co_return data;
}

// Looks for a block's bytes in the injected function first and in the scripts second. World 1 maps
// to manager 1 and any other world to manager 2. With neither provider present the result is
// nullopt, which the reports treat as a block to skip.
std::optional<std::vector<uint8_t>> SceneWorldManager::GetServerBlockBytes(int32_t worldId, uint64_t blockId) const {
    const int32_t manager = worldId == 1 ? 1 : 2;
    if (blockBytesById) return blockBytesById(manager, blockId);
    NewHomeSystemDataManager& scripts = NewHomeSystemDataManager::Instance();
    if (!scripts.Data().IsValid()) return std::nullopt;
    return scripts.GetBlockBytes(manager, blockId);
}

StatisticsSource SceneWorldManager::ReportSource() const {
    // An injected source is taken whole as soon as it can list versions: if it has no blockBytes,
    // the scripts are not asked in its place, and blocks not current in the cache are skipped.
    if (statisticsSource.blockVersions) return statisticsSource;
    NewHomeSystemDataManager& scripts = NewHomeSystemDataManager::Instance();
    // An empty source has no version function, so the object report falls back to its defaults and
    // the zone report ends empty.
    if (!scripts.Data().IsValid()) return {};
    StatisticsSource s;
    s.blockVersions = [&scripts](int32_t tp) { return scripts.GetBlockIdVersionMapByTp(tp); };
    // This function holds the manager itself, so it may be called only while the manager lives;
    // the reports test the alive flag after each await, before reaching it.
    s.blockBytes = [this](int32_t w, uint64_t id) { return GetServerBlockBytes(w, id); };
    return s;
}

}  // namespace home
