#pragma once
// One area of a story world's tables: its fid set (base fid, node count, the
// fid -> row index and per-row records), its covers with their indexes, its
// navigation data, the fids' obstacle maps, its furniture icons, the click
// template and its music.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/blob/home_data_blob_generated.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "tables/cover_config_table_generated.h"
#include "tables/fid_config_table_generated.h"
#include "tables/fid_tables.h"
#include "tables/key_index.h"
#include "tables/table_open.h"

namespace config {
class FlatbufferObjManager;
}

namespace storyworld {

class FurnitureIconTable;

// What the world reads of an area's fid set without going to its rows.
struct RunTimeFIDSet {
    int64_t FidBase = 0;
    int32_t FnCount = 0;
};

// The area's other tables, each optional: an empty name gives none.
struct AreaTableNames {
    std::string cover, fidToCover, navigation, furnitureIcon;
};

class IsometricAreaTable {
public:
    explicit IsometricAreaTable(int32_t areaIndex = 0);
    ~IsometricAreaTable();
    IsometricAreaTable(const IsometricAreaTable&) = delete;
    IsometricAreaTable& operator=(const IsometricAreaTable&) = delete;
    IsometricAreaTable(IsometricAreaTable&&) noexcept;
    IsometricAreaTable& operator=(IsometricAreaTable&&) noexcept;

    // Opens the set and pair files; an empty set or pair name leaves the
    // table uninitialised (every fid unknown), as does a file that fails.
    // The other tables are read when named; one that fails is logged by the
    // loader and left out, and the area stays usable.
    bool Load(config::FlatbufferObjManager& manager, const std::string& setName, const std::string& pairName,
              AreaTableNames others = {});
    // An area built in memory (fixtures, tools): the base, node count and rows.
    void LoadRows(int64_t fidBase, int32_t fnCount);
    // Lists one more fid of an in-memory area; the first row of a fid stays.
    void AddFid(int64_t fid, int32_t row) { rows_.TryAdd(fid, row); }

    // The fid's row; -1 when uninitialised or the fid is not of this area.
    int32_t Item(int64_t fid) const;
    std::optional<FidStruct> GetFidInfo(int64_t fid) const;
    int32_t GetFidClickType(int64_t fid) const;
    std::optional<std::array<float, 3>> GetFidCameraPos(int64_t fid) const;
    const tables::RuntimeFidTable& FidTable() const { return fids_; }
    const AreaTableNames& OtherTables() const { return others_; }
    // The fid row's path base followed by the suffix; none for an unknown fid.
    std::optional<std::string> GetAssetLocation(int64_t fid, std::string_view suffix) const;

    // Open the cover list or the fid-to-covers rows (also of an in-memory
    // area, after LoadRows) and index them by id; the first row of an id stays.
    // A table that fails is logged by the loader, left out, and answers false.
    bool LoadCover(config::FlatbufferObjManager& manager, const std::string& name);
    bool LoadFidToCover(config::FlatbufferObjManager& manager, const std::string& name);

    // The cover of a CoverID, and the covers a placed fid brings; null when absent.
    const HomeDataBlob::HomeDataCoverBlob* GetCover(int64_t coverId) const;
    const CoverConfig::FIDToCoversBlob* GetFidToCovers(int64_t fid) const;
    // Null without a cover list.
    const HomeDataBlob::HomeDataCoverListBlob* CoverList() const { return Cover ? Cover->table : nullptr; }
    // The cover list row of a CoverID; none when absent.
    std::optional<int32_t> CoverRow(int64_t coverId) const;
    // The record at a cover list row; null outside the list.
    const HomeDataBlob::HomeDataCoverBlob* CoverAt(int32_t row) const;
    // The cover ids a fid brings; null without a row or list.
    const flatbuffers::Vector<int64_t>* CoversOf(int64_t fid) const;
    // Null when the area names no navigation data or it failed.
    const HomeDataBlob::HomeNavigationDataBlob* NavigationDataTable() const { return NavigationData ? NavigationData->table : nullptr; }
    // The obstacle map ids of a fid (only fids with at least one are listed).
    std::span<const int64_t> SceneToObsMapRelation(int64_t fid) const { return fids_.GetObstacleMaps(fid); }
    // Null when the area names no icon table or it failed.
    FurnitureIconTable* FnIconTable() const { return furnitureIconTable_.get(); }
    // The styles a slot may offer, from a table read elsewhere (a tool, a test).
    void SetFnIconTable(tables::KeptTable<FIDConfig::RunTimeFnInfo> table);

    void SetBGM(std::vector<int32_t> bgmList) { BGM = std::move(bgmList); }
    void SetBGMWeight(std::vector<int32_t> weightList);
    int32_t CalNativeSize() const;
    void Dispose();

    int32_t AreaIndex = 0;
    RunTimeFIDSet FidSet;
    bool Initialized = false;
    std::string ClickPrefab;
    std::vector<int32_t> BGM;
    std::vector<int32_t> BGMWeight;
    int32_t BGMWeightTotal = 0;
    tables::KeptTable<HomeDataBlob::HomeDataCoverListBlob> Cover;
    tables::KeyIndex<int64_t, int32_t> CoverHashMap;  // CoverID -> row; the first row of an id stays
    tables::KeptTable<CoverConfig::FIDToCoversListBlob> FidToCover;
    tables::KeyIndex<int64_t, int32_t> FidToCoverHashMap;  // FID -> row; the first row of a fid stays
    tables::KeptTable<HomeDataBlob::HomeNavigationDataBlob> NavigationData;

private:
    tables::RuntimeFidTable fids_;
    tables::KeyIndex<int64_t, int32_t> rows_;  // in-memory areas only
    AreaTableNames others_;
    std::unique_ptr<FurnitureIconTable> furnitureIconTable_;
};

}  // namespace storyworld
