#pragma once
// All tables of one story world (or one branch room of it), loaded in one
// batch: the area configuration, then per area its fid set and pairs (and the
// names of its cover, navigation, icon and render grid tables), plus the
// world's default area 0.

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "storyworld/navigation/navigation_scene_table.h"
#include "storyworld/render_grid/isometric_render_grid_table.h"
#include "storyworld/scene/i_cover_scene_table.h"
#include "storyworld/scene/isometric_area_table.h"
#include "storyworld/task_areas/i_scene_table_batch_loading.h"
#include "tables/world_tables.h"

namespace storyworld {

class NavigationMapManager;

// Also what the navigation reads of the areas (their navigation data and the
// fids' obstacle maps) and what the cover manager reads (their cover tables).
class IsometricSceneTable final : public ISceneTableBatchLoading, public INavigationSceneTable, public ICoverSceneTable {
public:
    static constexpr const char* AreaDefaultTable = "FurnitureID_W";
    static constexpr const char* AreaTableSuffix = "_c";
    static constexpr const char* AreaTablePairSuffix = "_p";
    static constexpr int32_t collectPathTypeCount = 7;

    // areaCfgLocation: the world's area configuration (without ".bin"), from
    // the world configuration; none when the world has no areas.
    IsometricSceneTable(int32_t worldId, int32_t roomId, bool isBranchRoom, NavigationMapManager* navManager,
                        config::FlatbufferObjManager& manager, std::optional<std::string> areaCfgLocation);
    ~IsometricSceneTable() override;

    std::future<void> PrepareTable() override;
    void CollectTablePaths(BatchTableList& list) override;
    void ProcessTable(BatchTableList& list) override;
    bool TableReadyAndClearTmp() override;
    void Dispose() override;
    int32_t CalNativeSize() const override;

    // Null for a negative area, one past the array, or an area without a table.
    const IsometricAreaTable* Item(int32_t areaId) const override;
    IsometricAreaTable* Item(int32_t areaId);
    int32_t Length() const override { return static_cast<int32_t>(_areaTables.size()); }
    // INavigationSceneTable: only an area whose tables loaded counts.
    bool HasAreaTable(int32_t areaIndex) const override {
        const IsometricAreaTable* t = Item(areaIndex);
        return t && t->Initialized;
    }
    const HomeDataBlob::HomeNavigationDataBlob* NavigationData(int32_t areaIndex) const override {
        const IsometricAreaTable* t = Item(areaIndex);
        return t ? t->NavigationDataTable() : nullptr;
    }
    std::span<const int64_t> FidToNavObs(int32_t areaIndex, int64_t fid) const override {
        const IsometricAreaTable* t = Item(areaIndex);
        return t ? t->SceneToObsMapRelation(fid) : std::span<const int64_t>{};
    }
    bool Initialized() const { return _initialized; }
    int32_t WorldId() const { return _worldId; }
    int32_t RoomId() const { return _roomId; }
    bool IsBranchRoom() const { return _isBranchRoom; }
    NavigationMapManager* NavigationManager() const { return _navigationManager; }
    // Empty before ProcessTable.
    const IsometricRenderGridTable* RenderGridTable() const { return _renderGridTable.get(); }
    // The render grid table name of an area; empty when it has none.
    const std::string& RenderGridName(int32_t areaId) const;

    // The music for a room (0: none); an area number outside the array is logged and answers 0.
    int32_t RangeBGM(int32_t roomId);
    // The room's music in a branch room, area 1's otherwise; 0 when none.
    int32_t PlayBGMId(bool isBranchRoom, int32_t roomId) { return RangeBGM(isBranchRoom ? roomId : 1); }
    // Plays that music through the audio manager when there is one.
    void PlayBGM(bool isBranchRoom, int32_t roomId);
    bool GetUseDefineArea(int32_t index) const { return _worldId == 2 && index == 6; }
    // A uniform draw in [0, bound); replaceable for tests.
    std::function<int32_t(int32_t bound)> RandomRange;

    // The music index a draw selects: weights walked in order, -1 when they run out.
    static int32_t PickBGMIndex(const IsometricAreaTable& table, int32_t draw);

private:
    int32_t Slot(int32_t key) const;
    const std::string* Name(const BatchTableList& list, int32_t key) const;

    int32_t _worldId;
    int32_t _roomId;
    bool _isBranchRoom;
    NavigationMapManager* _navigationManager;
    config::FlatbufferObjManager& _manager;
    std::optional<std::string> _tmpAreaCfgLocation;
    std::optional<tables::AreaConfigIndex> _tmpAreaCfgTable;
    std::vector<int32_t> _tmpIndexToNameMap;  // slot key -> list position, -1 for none
    std::vector<std::optional<IsometricAreaTable>> _areaTables;
    std::vector<std::string> _renderGridNames;
    std::unique_ptr<IsometricRenderGridTable> _renderGridTable;
    bool _initialized = false;
};

}  // namespace storyworld
