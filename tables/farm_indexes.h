#pragma once
// The new home world's farm tables, each opened once and indexed by its key
// column: buildings, their placement restrictions, foundation icons, footprint
// sizes, wallpapers and the locked-zone links. Each index keeps its holders
// open while it lives and reads rows in place. A repeated key keeps its first
// row.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tables/farm_tables_generated.h"
#include "tables/key_index.h"
#include "tables/table_open.h"

namespace tables {

// Building catalogue ("Farm/FMBuild.bytes"); row 0 answers ids without a row.
class FMBuildIndex {
public:
    static constexpr const char* kTableName = "Farm/FMBuild.bytes";
    static constexpr int32_t kDefaultType = 3;
    static constexpr int32_t kStorageHouseType = 17;

    explicit FMBuildIndex(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    bool Init();
    // The row of a config object id, the default row for an id without one,
    // null only when the table did not open or has no rows.
    const Farm::FMBuild* GetAttributes(uint32_t configObjectId) const {
        const Farm::FMBuild* const* row = map_.Find(configObjectId);
        return row != nullptr ? *row : defaultRow_;
    }
    // The icon's asset address; nothing when absent, empty or refused (logged).
    std::optional<std::string> GetIconPathByObjectId(uint32_t configObjectId) const;
    // The categories of a row: decimal integers separated by ","; absent or
    // empty is the single category 3; a bad token is skipped and logged.
    static std::vector<int32_t> Types(const Farm::FMBuild& row);
    static bool IsStorageHouse(const Farm::FMBuild& row);
    // Whether one more object may be added while the player owns `owned`.
    bool CanAddMore(uint32_t configObjectId, int32_t owned) const;
    size_t Count() const { return map_.size(); }

private:
    config::FlatbufferObjManager* manager_;
    KeptTable<Farm::FMBuildTable> holder_;
    const Farm::FMBuild* defaultRow_ = nullptr;
    // Rows by config object id, read in place.
    KeyIndex<uint32_t, const Farm::FMBuild*> map_;
};

enum class SupportSurfaceType : int32_t { OnlyGround = 0, OnlyWater = 1, Any = 2 };
// The surface a ground attribute allows: 1 water, 2 to 11110 ground, else any.
SupportSurfaceType GetSupportSurfaceType(int32_t ground);

// Placement restrictions ("Farm/FMBuildRestrictionAttributes.bytes"); the row
// with ObjectID 0 answers ids without a row.
class FmBuildRestrictionAttributesIndex {
public:
    static constexpr const char* kTableName = "Farm/FMBuildRestrictionAttributes.bytes";

    explicit FmBuildRestrictionAttributesIndex(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    bool Init();
    const Farm::FMBuildRestrictionAttributes* Get(uint32_t configObjectId) const;
    // Any with road cells allowed when neither a row nor a default row exists.
    SupportSurfaceType Surface(uint32_t configObjectId) const;
    bool AllowsRoad(uint32_t configObjectId) const;

private:
    config::FlatbufferObjManager* manager_;
    KeptTable<Farm::FMBuildRestrictionAttributesTable> holder_;
    std::unordered_map<uint32_t, const Farm::FMBuildRestrictionAttributes*> map_;
};

// Foundation icons ("Farm/FoundationIcon.bytes") by icon id.
class FoundationIconIndex {
public:
    static constexpr const char* kTableName = "Farm/FoundationIcon.bytes";

    explicit FoundationIconIndex(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    bool Init();
    // The texture path of FMBuild.FoundationIcon (0 stands for 1); nothing
    // for an unknown id, an empty path (the shared material) or a refused one.
    std::optional<std::string> GetPath(int32_t foundationIcon) const;

private:
    config::FlatbufferObjManager* manager_;
    std::unordered_map<int32_t, std::string> paths_;
    bool loaded_ = false;
};

enum class ObjectFlipType : int32_t { None = 0, DoubleDirection = 1, FourDirection = 2 };

struct ObjectSizeInfo {
    bool UseAnchor = true;
    int32_t AnchorX = 0;
    int32_t AnchorY = 0;
    ObjectFlipType FlipType = ObjectFlipType::DoubleDirection;
};

// Footprint anchors and turning rules ("Farm/IsoObjectSizeInfo.bytes").
class ObjectSizeInfoIndex {
public:
    static constexpr const char* kTableName = "Farm/IsoObjectSizeInfo.bytes";

    explicit ObjectSizeInfoIndex(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    bool Init();
    // A row's values (a short Anchor reads 0 for the missing elements); the
    // turning defaults for an object without a row.
    ObjectSizeInfo Get(int64_t configObjectId) const;

private:
    config::FlatbufferObjManager* manager_;
    std::unordered_map<int64_t, ObjectSizeInfo> map_;
};

// Wallpaper styles ("Farm/WallpaperStyle.bytes") by wallpaper id.
class WallpaperStyleIndex {
public:
    static constexpr const char* kTableName = "Farm/WallpaperStyle.bytes";

    explicit WallpaperStyleIndex(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    bool Init();
    // "Assets/AX/WH/Mnw_01/" + AssetName + ".mat"; nothing for an unknown id
    // or a refused name (the wall keeps its material).
    std::optional<std::string> MaterialPath(int32_t wallpaperId) const;

private:
    config::FlatbufferObjManager* manager_;
    std::unordered_map<int32_t, std::string> assetNames_;
};

// The locked zones by link id ("Farm/LFZInfo.bin"), their connections
// ("Farm/ConnectionInfo.bin", both ways, only between listed zones) and the
// links this version does not open ("Farm/FZVersionLimitInfo.bin"). Set up
// only when all three open.
class LockedZoneLinks {
public:
    static constexpr const char* kZoneTable = "Farm/LFZInfo.bin";
    static constexpr const char* kConnectionTable = "Farm/ConnectionInfo.bin";
    static constexpr const char* kVersionLimitTable = "Farm/FZVersionLimitInfo.bin";

    explicit LockedZoneLinks(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    bool Init();
    bool IsInitialized() const { return initialized_; }
    std::optional<int32_t> LinkAt(int32_t x, int32_t y) const;
    std::optional<std::pair<int32_t, int32_t>> PositionOf(int32_t linkId) const;
    // The zones connected to a zone, in connection-table order.
    const std::vector<int32_t>* Neighbours(int32_t linkId) const;
    bool IsVersionLimited(int32_t linkId) const { return initialized_ && limited_.count(linkId) != 0; }

private:
    config::FlatbufferObjManager* manager_;
    bool initialized_ = false;
    std::map<std::pair<int32_t, int32_t>, int32_t> byPosition_;
    std::unordered_map<int32_t, std::pair<int32_t, int32_t>> positions_;
    std::unordered_map<int32_t, std::vector<int32_t>> neighbours_;
    std::unordered_set<int32_t> limited_;
};

}  // namespace tables
