/*
 * Builds four kinds of small FlatBuffers tables from plain C++ values and returns each as finished
 * bytes. A local builder collects the rows, the root table is written last, and the buffer is
 * copied into a vector, so the result outlives the builder. Rows keep the order of the input,
 * duplicates included, and an empty input still writes a vector, of length zero. The functions
 * share no state and can be called in any order.
 */
#pragma once
// Small home data tables built in code, for tests, fuzz seeds and tools.

#include <cstdint>
#include <vector>

#include "data/blob/home_data_blob_generated.h"

namespace config::samples {

// Covers with ids, the first with a triangle (0,0) (2,0) (0,2) and a position;
// the second with no optional fields at all.
inline std::vector<uint8_t> CoverList(const std::vector<int32_t>& ids) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<HomeDataBlob::HomeDataCoverBlob>> covers;
    for (size_t i = 0; i < ids.size(); ++i) {
        // The position picks the bare row, not the id: {5, 6, 7} gives a full cover 5, a bare
        // cover 6 and a full cover 7. A single id therefore never produces the bare form.
        if (i == 1) {
            HomeDataBlob::HomeDataCoverBlobBuilder bare(fbb);
            bare.add_CoverID(ids[i]);
            covers.push_back(bare.Finish());
            continue;
        }
        // FlatBuffers cannot nest objects under construction, so the points, the polygon and the
        // polygon array are each finished before the cover table starts.
        std::vector<HomeDataBlob::Float2> tri{{0, 0}, {2, 0}, {0, 2}};
        auto poly = HomeDataBlob::CreatePolyBlob(fbb, fbb.CreateVectorOfStructs(tri));
        auto polys = HomeDataBlob::CreatePolyArrayBlob(fbb, fbb.CreateVector(std::vector<flatbuffers::Offset<HomeDataBlob::PolyBlob>>{poly}));
        HomeDataBlob::Float3 pos(1.5f, 2.5f, 0.f);
        HomeDataBlob::Float2 size(3.f, 4.f);
        covers.push_back(HomeDataBlob::CreateHomeDataCoverBlob(fbb, ids[i], &pos, polys, &size, 7, 2));
    }
    fbb.Finish(HomeDataBlob::CreateHomeDataCoverListBlob(fbb, fbb.CreateVector(covers)));
    // The bytes belong to fbb and go away with it, hence the copy.
    return std::vector<uint8_t>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

// Characters with their navigation types; an id of 0 is written with no fields.
inline std::vector<uint8_t> NpcToNavTypes(const std::vector<std::pair<int32_t, std::vector<int32_t>>>& npcs) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<HomeDataBlob::NpcToNavTypeData>> rows;
    for (auto& [id, types] : npcs) {
        // The types passed with id 0 are dropped as well: {0, {3}} becomes a row without a types
        // vector, which reads back as null.
        if (id == 0) {
            HomeDataBlob::NpcToNavTypeDataBuilder bare(fbb);
            rows.push_back(bare.Finish());
        } else {
            rows.push_back(HomeDataBlob::CreateNpcToNavTypeData(fbb, id, fbb.CreateVector(types)));
        }
    }
    fbb.Finish(HomeDataBlob::CreateHomeNpcToNavTypeDataBlob(fbb, fbb.CreateVector(rows)));
    return std::vector<uint8_t>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

// Derives the regions from the type: 3 gives {30, 31} in the first vector and {300} in the second.
// The products are computed in int32_t, so t * 100 has to fit.
inline std::vector<uint8_t> NavTypeToRegions(const std::vector<int32_t>& navTypes) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<HomeDataBlob::HomeNavTypeToRegionData>> rows;
    for (int32_t t : navTypes) {
        rows.push_back(HomeDataBlob::CreateHomeNavTypeToRegionData(fbb, t, fbb.CreateVector(std::vector<int32_t>{t * 10, t * 10 + 1}),
                                                                   fbb.CreateVector(std::vector<int32_t>{t * 100})));
    }
    fbb.Finish(HomeDataBlob::CreateHomeNavTypeToRegionDataBlob(fbb, fbb.CreateVector(rows)));
    return std::vector<uint8_t>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

// An empty outline is stored as a present vector with no points, not as a missing one.
inline std::vector<uint8_t> Map(const std::vector<HomeDataBlob::Float2>& outline) {
    flatbuffers::FlatBufferBuilder fbb;
    auto uv = HomeDataBlob::CreatePolyUVBlob(fbb, fbb.CreateVectorOfStructs(outline));
    fbb.Finish(HomeDataBlob::CreatemapBlob(fbb, uv));
    return std::vector<uint8_t>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

}  // namespace config::samples
