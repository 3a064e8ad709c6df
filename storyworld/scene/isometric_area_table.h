#pragma once
// One area of a story world's tables: its fid set (base fid, node count, the
// fid -> row index and per-row records), the click template, its music and
// the names of the tables other parts read for it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storyworld/scene/isometric_scene_utility.h"
#include "tables/fid_tables.h"
#include "tables/key_index.h"

namespace config {
class FlatbufferObjManager;
}

namespace storyworld {

// What the world reads of an area's fid set without going to its rows.
struct RunTimeFIDSet {
    int64_t FidBase = 0;
    int32_t FnCount = 0;
};

// The other per-area tables; their owners (covers, navigation, icons) open them.
struct AreaTableNames {
    std::string cover, fidToCover, navigation, furnitureIcon;
};

class IsometricAreaTable {
public:
    explicit IsometricAreaTable(int32_t areaIndex = 0) : AreaIndex(areaIndex) {}
    IsometricAreaTable(const IsometricAreaTable&) = delete;
    IsometricAreaTable& operator=(const IsometricAreaTable&) = delete;
    IsometricAreaTable(IsometricAreaTable&&) = default;
    IsometricAreaTable& operator=(IsometricAreaTable&&) = default;

    // Opens the set and pair files; an empty set or pair name leaves the
    // table uninitialised (every fid unknown), as does a file that fails.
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

private:
    tables::RuntimeFidTable fids_;
    tables::KeyIndex<int64_t, int32_t> rows_;  // in-memory areas only
    AreaTableNames others_;
};

}  // namespace storyworld
