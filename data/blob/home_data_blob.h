#pragma once
// Reading helpers over the home data tables shared by the story world and the
// world navigation: the even-odd point-in-polygon test and the id indexes
// (first entry of an id wins).

#include <cstdint>
#include <unordered_map>

#include "data/blob/home_data_blob_generated.h"

namespace HomeDataBlob {

// Even-odd crossing test over the polygon's edges, the first edge running from
// the last vertex to the first. False for an absent or empty polygon.
bool PolyContains(const flatbuffers::Vector<const Float2*>* polyUV, float x, float y);
inline bool PolyContains(const PolyBlob* poly, float x, float y) { return poly != nullptr && PolyContains(poly->PolyUV(), x, y); }
// Inside any of the polygons.
bool PolyArrayContains(const PolyArrayBlob* polys, float x, float y);

// CoverID -> position in CoverList.
std::unordered_map<int32_t, int32_t> BuildCoverIndex(const HomeDataCoverListBlob* table);
// NpcID -> position in NpcToNavTypeDatas.
std::unordered_map<int32_t, int32_t> BuildNpcIndex(const HomeNpcToNavTypeDataBlob* table);
// NavType -> position in NavTypeToRegionData.
std::unordered_map<int32_t, int32_t> BuildNavTypeIndex(const HomeNavTypeToRegionDataBlob* table);

}  // namespace HomeDataBlob
