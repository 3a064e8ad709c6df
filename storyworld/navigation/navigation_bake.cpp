/*
 * Turns exported navigation records into FlatBuffers bytes, one static function per table and a
 * fresh builder in each. Area reduces every record to a single ring through Ring and KeptRing and
 * gathers a note for each record that lost rings; the other three copy their rows unchanged and
 * leave notes empty. FlatBuffers cannot nest objects under construction, so vectors and child
 * tables are finished before the table that refers to them.
 */
#include "storyworld/navigation/navigation_bake.h"

#include <cmath>

#include "data/blob/home_data_blob_generated.h"

namespace storyworld {

using namespace HomeDataBlob;
using Core::home::Poly;

namespace {

// Twice the area by the shoelace sum; the factor does not matter because results are only compared
// with each other. A unit square gives 2, and fabs makes the winding direction irrelevant.
double Area2(const Poly& p) {
    double a = 0;
    const size_t n = p.polyUV.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        a += static_cast<double>(p.polyUV[j].x) * p.polyUV[i].y - static_cast<double>(p.polyUV[i].x) * p.polyUV[j].y;
    return std::fabs(a);
}

// With no ring at all the row still gets a map, holding an empty point vector, so a reader finds
// the nested tables present. The note counts the dropped rings: three rings report 2 of 3.
flatbuffers::Offset<mapBlob> Ring(flatbuffers::FlatBufferBuilder& b, const std::vector<Poly>& rings, const std::string& what,
                                  std::vector<std::string>& notes) {
    const Poly* kept = NavigationBake::KeptRing(rings);
    if (rings.size() > 1)
        notes.push_back(what + ": " + std::to_string(rings.size() - 1) + " of " + std::to_string(rings.size()) +
                        " rings left out, the largest kept");
    std::vector<Float2> pts;
    if (kept)
        for (engine::Vector2 v : kept->polyUV) pts.emplace_back(v.x, v.y);
    auto uv = CreatePolyUVBlob(b, b.CreateVectorOfStructs(pts));
    return CreatemapBlob(b, uv);
}

}  // namespace

const Poly* NavigationBake::KeptRing(const std::vector<Poly>& rings) {
    const Poly* best = nullptr;
    // Starting below zero lets a degenerate ring of area 0 be chosen when there is nothing better,
    // so null comes back only for an empty list. The strict comparison keeps the first of equally
    // large rings. The result points into the caller's vector.
    double bestArea = -1;
    for (const Poly& r : rings) {
        const double a = r.polyUV.size() < 3 ? 0 : Area2(r);
        if (a > bestArea) {
            bestArea = a;
            best = &r;
        }
    }
    return best;
}

BakeResult NavigationBake::Area(const Core::home::HomeRegionNavigationData& data) {
    BakeResult r;
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<HomeMainMapDataBlob>> mains;
    for (const auto& m : data.HomeMainMapDatas)
        mains.push_back(CreateHomeMainMapDataBlob(b, Ring(b, m.map, "main map " + std::to_string(m.regionMapID), r.notes), m.regionMapID));
    std::vector<flatbuffers::Offset<HomeObstacleMapDataBlob>> obstacles;
    for (const auto& o : data.HomeObstacleMapDatas)
        obstacles.push_back(CreateHomeObstacleMapDataBlob(
            b, Ring(b, o.map, "obstacle map " + std::to_string(o.obstacleMapID), r.notes), o.obstacleMapID, o.isDefaultExist));
    // Vectors in a fixed order (the last first): every compiler writes the same bytes.
    const auto obstacleVector = b.CreateVector(obstacles);
    const auto mainVector = b.CreateVector(mains);
    b.Finish(CreateHomeNavigationDataBlob(b, mainVector, obstacleVector));
    r.bytes.assign(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    return r;
}

BakeResult NavigationBake::LinkPoints(const Core::home::HomeWorldLinkPointData& data) {
    BakeResult r;
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<HomeLinkPointDataBlob>> rows;
    for (const auto& lp : data.HomeLinkPointDatas) {
        const Float2 pos(lp.linkPoint.x, lp.linkPoint.y);
        rows.push_back(CreateHomeLinkPointDataBlob(b, &pos, lp.linkPointID, b.CreateVector(lp.regionMapIDs)));
    }
    b.Finish(CreateHomeNavLinkPointDataBlob(b, b.CreateVector(rows)));
    r.bytes.assign(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    return r;
}

BakeResult NavigationBake::NavTypeToRegion(const Core::home::HomeNavTypeData& data) {
    BakeResult r;
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<HomeNavTypeToRegionData>> rows;
    for (const auto& t : data.HomeNavigationTypes) {
        // Two vectors are built per row, so they get named locals: as call arguments their
        // evaluation order would be up to the compiler, and the bytes could differ between builds.
        const auto limits = b.CreateVector(t.LimitLinkPoints);
        const auto regions = b.CreateVector(t.WalkingRegionIds);
        rows.push_back(CreateHomeNavTypeToRegionData(b, t.NavType, regions, limits));
    }
    b.Finish(CreateHomeNavTypeToRegionDataBlob(b, b.CreateVector(rows)));
    r.bytes.assign(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    return r;
}

BakeResult NavigationBake::NpcToNavType(const Core::home::HomeNavTypeData& data) {
    BakeResult r;
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<NpcToNavTypeData>> rows;
    for (const auto& n : data.NpcToNavTypes) rows.push_back(CreateNpcToNavTypeData(b, n.NpcID, b.CreateVector(n.NavTypes)));
    b.Finish(CreateHomeNpcToNavTypeDataBlob(b, b.CreateVector(rows)));
    r.bytes.assign(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    return r;
}

}  // namespace storyworld
