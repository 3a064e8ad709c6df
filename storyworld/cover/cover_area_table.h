#pragma once
// The cover tables of one story-world area: its cover records
// (HomeDataCoverListBlob) and its fid-to-covers rows, each verified before use
// and indexed by id (the first record of an id wins).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/blob/home_data_blob_generated.h"
#include "tables/cover_config_table_generated.h"

namespace config {
class FlatbufferObjManager;
}

namespace storyworld {

class CoverAreaTable {
public:
    // False (and nothing kept) for bytes that do not verify.
    bool LoadCoverBytes(std::vector<uint8_t> bytes);
    bool LoadFidToCoverBytes(std::vector<uint8_t> bytes);
    // Through the table cache: name + ".bin"; an empty name loads nothing and
    // succeeds, a missing or damaged table is logged and fails.
    bool Load(config::FlatbufferObjManager& manager, const std::string& coverName, const std::string& fidToCoverName);

    const HomeDataBlob::HomeDataCoverListBlob* CoverList() const { return coverList_; }
    bool HasCoverTable() const { return coverList_ != nullptr; }
    bool HasFidToCoverTable() const { return fidToCovers_ != nullptr; }
    // Record `index` of the cover list; null outside it.
    const HomeDataBlob::HomeDataCoverBlob* Cover(int32_t index) const;
    // CoverHashMap: the record index of a cover id.
    std::optional<int32_t> CoverIndex(int64_t coverId) const;
    // FidToCoverHashMap: the cover ids a fid brings; null without a row or list.
    const flatbuffers::Vector<int64_t>* CoversOf(int64_t fid) const;

private:
    std::vector<uint8_t> coverBytes_, fidBytes_;
    const HomeDataBlob::HomeDataCoverListBlob* coverList_ = nullptr;
    const CoverConfig::FIDToCoversListBlob* fidToCovers_ = nullptr;
    std::unordered_map<int64_t, int32_t> CoverHashMap;
    std::unordered_map<int64_t, int32_t> FidToCoverHashMap;
};

// Every area's cover tables by area index (0 .. Length() - 1); an index
// without tables reads as none.
class CoverSceneTable {
public:
    int32_t Length() const { return static_cast<int32_t>(areas_.size()); }
    // Grows the table to hold the index.
    CoverAreaTable& SetArea(int32_t areaIndex);
    const CoverAreaTable* Area(int32_t areaIndex) const;

private:
    std::vector<std::unique_ptr<CoverAreaTable>> areas_;
};

}  // namespace storyworld
