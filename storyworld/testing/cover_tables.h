#pragma once
// Cover tables built in memory for tests, the fuzz target and the benchmark:
// an area's cover records and its fid-to-covers rows as table bytes.

#include <cstdint>
#include <vector>

#include "data/blob/home_data_blob_generated.h"
#include "engine/vector.h"
#include "tables/cover_config_table_generated.h"

namespace storyworld::testing {

struct CoverSpec {
    int32_t id = 0;
    float cx = 0, cy = 0, w = 0, h = 0;  // the bounding rectangle
    std::vector<std::vector<engine::Vector2>> polys;
    int32_t order = 0;
    int32_t layer = 0;
};

// A cover whose one polygon is its bounding rectangle.
inline CoverSpec BoxCover(int32_t id, float cx, float cy, float w, float h, int32_t order, int32_t layer) {
    CoverSpec c{id, cx, cy, w, h, {}, order, layer};
    c.polys.push_back({{cx - w / 2, cy - h / 2}, {cx + w / 2, cy - h / 2}, {cx + w / 2, cy + h / 2}, {cx - w / 2, cy + h / 2}});
    return c;
}

inline std::vector<uint8_t> CoverListBytes(const std::vector<CoverSpec>& covers) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<HomeDataBlob::HomeDataCoverBlob>> list;
    for (const CoverSpec& c : covers) {
        std::vector<flatbuffers::Offset<HomeDataBlob::PolyBlob>> polys;
        for (const auto& poly : c.polys) {
            std::vector<HomeDataBlob::Float2> uv;
            for (engine::Vector2 p : poly) uv.emplace_back(p.x, p.y);
            polys.push_back(HomeDataBlob::CreatePolyBlobDirect(fbb, &uv));
        }
        auto array = HomeDataBlob::CreatePolyArrayBlobDirect(fbb, &polys);
        const HomeDataBlob::Float3 pos(c.cx, c.cy, 0);
        const HomeDataBlob::Float2 size(c.w, c.h);
        list.push_back(HomeDataBlob::CreateHomeDataCoverBlob(fbb, c.id, &pos, array, &size, c.order, c.layer));
    }
    fbb.Finish(HomeDataBlob::CreateHomeDataCoverListBlobDirect(fbb, &list));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

struct FidCovers {
    int64_t fid = 0;
    std::vector<int64_t> covers;
};

inline std::vector<uint8_t> FidToCoverBytes(const std::vector<FidCovers>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<CoverConfig::FIDToCoversBlob>> list;
    for (const FidCovers& r : rows) list.push_back(CoverConfig::CreateFIDToCoversBlobDirect(fbb, r.fid, &r.covers));
    fbb.Finish(CoverConfig::CreateFIDToCoversListBlobDirect(fbb, &list));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

}  // namespace storyworld::testing
