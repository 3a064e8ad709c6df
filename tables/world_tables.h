#pragma once
// The story worlds' tables: the home camera settings per world
// ("CameraData/camera_map.bin", "CameraData/camera_map_pad.bin" on tablets)
// and one world's area table (its areas' per-area table names, music and
// navigation links).

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/area_config_table_generated.h"
#include "tables/camera_map_table_generated.h"
#include "tables/table_open.h"

namespace tables {

struct CameraMapSettings {
    float PosX = 0, PosY = 0;  // read, not used further
    float DefaultSize = 0, EnterStartSize = 0, EnterEndSize = 0, ReturnCameraSize = 0, ReturnCameraDuration = 0;
    float MaxZoom = 0, MinZoom = 0, FlexMaxZoom = 0, FlexMinZoom = 0, ZoomDuration = 0, InertiaMax = 0,
          InertiaScaleFactor = 0;
};

class CameraMapTable {
public:
    static constexpr const char* kTableName = "CameraData/camera_map.bin";
    static constexpr const char* kPadTableName = "CameraData/camera_map_pad.bin";

    explicit CameraMapTable(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    // Reads the pad file on a tablet, the other file otherwise (never both);
    // a repeated MapID keeps its first row.
    bool Load(bool isPad);
    // A world's settings; nothing when the file did not load or has no row
    // for it (the controller keeps its built-in settings).
    std::optional<CameraMapSettings> Get(int32_t mapId) const;
    // MapIDs met again after their first row, in file order.
    const std::vector<int32_t>& Duplicates() const { return duplicates_; }

private:
    config::FlatbufferObjManager* manager_;
    std::unordered_map<int32_t, CameraMapSettings> rows_;
    std::vector<int32_t> duplicates_;
};

struct AreaMusic {
    int32_t audioId = 0;
    int32_t weight = 0;
};

// What the world loader takes of one area row; every name is checked.
struct AreaTables {
    int32_t AreaID = 0;
    int32_t slot = 0;  // AreaID mod 100, 1 up to the row count
    std::vector<std::string> furnitureTables;  // FurnitureLocation + "_c.bin" and "_p.bin"
    std::optional<std::string> furnitureIcon, cover, fidToCover, navigation, furnitureRG;  // name + ".bin"
    std::optional<std::string> click;  // name + the object template extension
    bool IsNavDefaultExist = false;
    std::vector<int32_t> MainMapIDs;
    std::vector<AreaMusic> bgm;  // BGM with BGMWeight, walked to the shorter
    std::vector<int32_t> BGM, BGMWeight;  // as stored: music without weights is drawn evenly
};

class AreaConfigIndex {
public:
    static constexpr const char* kTemplateExtension = ".prefab";
    static constexpr const char* kRepeatWarning = "区域ID配置表的寻路默认存在 数据可能有问题！！请检查！！";

    explicit AreaConfigIndex(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    // Reads the world's area table (its area location + ".bin"). With a
    // branch room only that room's rows are taken. A row whose slot is 0 or
    // past the row count is skipped and logged; a repeated AreaID keeps its
    // first row (and logs the navigation warning).
    bool Load(const std::string& areaLocation, int32_t worldId, std::optional<int32_t> roomId = std::nullopt);
    // By slot; null for an empty slot.
    const AreaTables* Slot(int32_t slot) const;
    const std::vector<AreaTables>& Areas() const { return areas_; }
    // The table's rows, also those of other rooms and those skipped.
    uint32_t RowCount() const { return rowCount_; }

private:
    uint32_t rowCount_ = 0;
    config::FlatbufferObjManager* manager_;
    std::vector<AreaTables> areas_;
    std::unordered_map<int32_t, size_t> bySlot_;
};

}  // namespace tables
