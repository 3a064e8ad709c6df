/*
 * Packs road and floor cells into 16-bit ids and chooses, for the nine parts of a cell, which tile
 * piece to draw. SetRoadType reads the 3 by 3 window around a cell, lets the analyser for a cell's
 * main type pick pieces from the neighbours, and writes changed cells back through the data proxy.
 * The picks are stored as small packed ids in 64-bit words, and GetUVIndexAndPalacePos later turns
 * one back into a tile index and a position. The analysers hold no state, so one shared instance
 * of each is enough.
 */
#include "home/terrain/terrain_road_builder.h"

#include <algorithm>

#include "home/terrain/i_terrain_data_proxy.h"

namespace home {

namespace {
using P = TerrainRoadPalacePos;
constexpr int32_t Road = static_cast<int32_t>(TerrainRoadMainType::Road);
constexpr int32_t Floor = static_cast<int32_t>(TerrainRoadMainType::Floor);

int32_t Part(P p) { return static_cast<int32_t>(p); }

// Picks a road part by whether the cells beside it have the same main type: piece 0 where the road
// goes on, piece 1 along an edge, piece 2 where two sides join but the diagonal cell does not. In
// the window, k - 1 and k + 1 are left and right, k - 3 and k + 3 below and above.
class TerrainRoadTypeUVAnalyzer final : public ITerrainRoadUVAnalyzer {
public:
    int32_t GetRoadSize() const override { return 2; }
    void AnalyzeUV(uint16_t roadID, std::vector<uint64_t>& uv, const RoadCellEntry (&c)[9], int32_t k,
                   P part) const override {
        const int32_t a = c[k].mainType;
        const int32_t sub = roadID & TerrainRoadBuilder::SubTypeBitMask;
        // Empty cells carry main type -1 and indexes outside the window count as different, so
        // both give an edge.
        auto same = [&](int32_t i) { return i >= 0 && i < 9 && c[i].mainType == a; };
        auto set = [&](int32_t piece, P pos) { TerrainRoadBuilder::SetRoadUV(uv, part, sub, piece, Part(pos)); };
        switch (part) {
            case P::Bottom: set(same(k - 3) ? 0 : 1, part); return;
            case P::Left: set(same(k - 1) ? 0 : 1, part); return;
            case P::Right: set(same(k + 1) ? 0 : 1, part); return;
            case P::Top: set(same(k + 3) ? 0 : 1, part); return;
            case P::Center: set(1, P::Center); return;
            default: break;
        }
        // From here the part is a corner, judged by the cell above or below (v), the one beside
        // (h) and the diagonal (g). For LeftBottom of the centre, k = 4, these are 1, 3 and 0.
        const bool bottom = part == P::LeftBottom || part == P::RightBottom;
        const bool left = part == P::LeftBottom || part == P::LeftTop;
        const int32_t v = k + (bottom ? -3 : 3), h = k + (left ? -1 : 1), g = v + (left ? -1 : 1);
        // With both sides joined, the diagonal decides between plain road and piece 2, taken at
        // position 8 minus the part's own number. With one side joined the edge runs straight on;
        // with neither, the corner keeps its own position.
        if (same(v) && same(h))
            set(same(g) ? 0 : 2, same(g) ? part : static_cast<P>(8 - Part(part)));
        else if (same(v))
            set(1, left ? P::Left : P::Right);
        else if (same(h))
            set(1, bottom ? P::Bottom : P::Top);
        else
            set(1, part);
    }
    void GetUVIndexAndPalacePos(uint16_t, const std::vector<uint64_t>& uv, P palacePos, int32_t& uvIndex,
                                P& fix) const override {
        const TerrainRoadUVID id = TerrainRoadBuilder::GetRoadUV(uv, palacePos);
        // Three pieces per sub type, counted from sub type 1: sub type 2 with piece 1 gives 1 + 6
        // - 3 = 4. Sub type 0 gives a negative number, which the builder's range check turns into
        // InvalidUVIndex.
        uvIndex = id.uvPieceRedirect + 3 * id.subTypeRedirect - 3;
        fix = static_cast<P>(id.palacePosRedirect);
    }
};

// Sub type 1 adapts to neighbours on its right, above it and diagonally between; other sub types
// draw their own tile whatever lies around them.
class TerrainFloorTypeUVAnalyzer final : public ITerrainRoadUVAnalyzer {
public:
    int32_t GetRoadSize() const override { return 1; }
    void AnalyzeUV(uint16_t roadID, std::vector<uint64_t>& uv, const RoadCellEntry (&c)[9], int32_t k,
                   P part) const override {
        const int32_t sub = roadID & TerrainRoadBuilder::SubTypeBitMask;
        // The piece is 0 for floors, so the stored redirect is itself the tile index: sub type 2
        // takes 0, sub type 1 takes 1 or 0, sub type 3 takes 2. Sub type 2 is set apart because
        // sub - 1 would give it index 1, which sub type 1 uses.
        if (sub == 2) return TerrainRoadBuilder::SetRoadUV(uv, part, 0, 0, Part(part));
        if (sub != 1) return TerrainRoadBuilder::SetRoadUV(uv, part, sub - 1, 0, Part(part));
        const int32_t a = c[k].mainType;
        // Lookups outside the nine entries belong to parts not asked for.
        auto n = [&](int32_t i) { return i >= 0 && i < 9 && c[i].mainType == a && c[i].subType >= 2; };
        auto e = [&](int32_t i) { return i >= 0 && i < 9 && c[i].mainType == a && c[i].subType == 1; };
        // Right is k + 1, above k + 3, diagonal k + 4; N marks sub type 2 or higher, E sub type 1.
        // For k = 2, k + 1 wraps into the next row, but SetRoadType asks that cell for LeftTop
        // alone, which reads just aN.
        const bool rN = n(k + 1), aN = n(k + 3), arN = n(k + 4), rE = e(k + 1), aE = e(k + 3);
        // r is the tile index and pos the position within that tile; 1 and 4 stand when no
        // neighbour matters.
        int32_t r = 1, pos = 4;
        switch (part) {
            case P::LeftBottom: break;
            case P::Bottom: if (rN) pos = 5; break;
            case P::RightBottom: if (rN) r = 0, pos = 5; break;
            case P::Left: if (aN) pos = 7; break;
            case P::Center:
                if (rN && aN) pos = 8;
                else if (rN) pos = 5;
                else if (aN) pos = 7;
                else if (rE && aE && arN) pos = 0;
                break;
            case P::Right:
                if (rN) r = 0, pos = 5;
                else if (aN || (aE && arN)) pos = 7;
                break;
            case P::LeftTop: if (aN) r = 0, pos = 7; break;
            case P::Top:
                if (aN) r = 0, pos = 7;
                else if (rN || (rE && arN)) pos = 5;
                break;
            // This corner touches all three cells. Right and above both of sub type 2 or higher
            // give position 8, right alone 5, above alone 7. If both are sub type 1 and the
            // diagonal is higher, position 0 is taken.
            case P::RightTop:
                if (rN) r = 0, pos = aN ? 8 : 5;
                else if (aN) r = 0, pos = 7;
                else if (rE && arN && aE) r = 0, pos = 0;
                break;
            default: break;
        }
        TerrainRoadBuilder::SetRoadUV(uv, part, r, 0, pos);
    }
    void GetUVIndexAndPalacePos(uint16_t, const std::vector<uint64_t>& uv, P palacePos, int32_t& uvIndex,
                                P& fix) const override {
        const TerrainRoadUVID id = TerrainRoadBuilder::GetRoadUV(uv, palacePos);
        uvIndex = id.uvPieceRedirect + id.subTypeRedirect;
        fix = static_cast<P>(id.palacePosRedirect);
    }
};

// Parts of each neighbour that look at the centre cell.
const std::vector<P> kNeighbourParts[9] = {
    {P::RightTop, P::Top, P::Right, P::Center},
    {P::LeftTop, P::Top, P::RightTop, P::Left, P::Center, P::Right},
    {P::LeftTop},
    {P::RightBottom, P::Right, P::RightTop, P::Top, P::Center, P::Bottom},
    {},
    {P::LeftBottom, P::Left, P::LeftTop},
    {P::RightBottom},
    {P::LeftBottom, P::Bottom, P::RightBottom},
    {P::LeftBottom},
};
}  // namespace

// A field is cut to its mask before the shift, so a value too large loses its high bits.
uint16_t TerrainRoadBuilder::PackRoadID(int32_t blockLocIndex, int32_t mainType, int32_t subType) {
    return static_cast<uint16_t>(((blockLocIndex & BlockLocIndexBitMask) << BlockLocIndexBitOffset) |
                                 ((mainType & MainTypeBitMask) << MainTypeBitOffset) | (subType & SubTypeBitMask));
}

TerrainRoadID TerrainRoadBuilder::UnpackRoadID(uint16_t id, TerrainRoadUnpackType t) {
    TerrainRoadID out;
    if (id == 0) return out;
    // The unpack type works as a bit set: 1 asks for the cell index, 2 for the main type, 4 for
    // the sub type. Fields not asked for keep their defaults, and id 0 means no road.
    const int32_t sel = static_cast<int32_t>(t);
    if (sel & 1) out.blockLocIndex = (id >> BlockLocIndexBitOffset) & BlockLocIndexBitMask;
    if (sel & 2) out.mainType = static_cast<TerrainRoadMainType>((id >> MainTypeBitOffset) & MainTypeBitMask);
    if (sel & 4) out.subType = id & SubTypeBitMask;
    return out;
}

// Eleven bits: position in 0 to 3, piece in 4 and 5, sub type in 6 to 10. Sub type 2, piece 1,
// position 4 gives 128 + 16 + 4 = 148.
uint16_t TerrainRoadBuilder::PackRoadUVID(int32_t subTypeRedirect, int32_t uvPieceRedirect, int32_t palacePosRedirect) {
    return static_cast<uint16_t>((palacePosRedirect & 15) | (uvPieceRedirect & 3) << 4 | (subTypeRedirect & 31) << 6);
}

TerrainRoadUVID TerrainRoadBuilder::UnpackRoadUVID(uint16_t id) {
    if (id == 0) return {};
    return {id >> 6, (id >> 4) & 3, id & 15};
}

void TerrainRoadBuilder::SetRoadUV(std::vector<uint64_t>& uv, P palacePos, int32_t subTypeRedirect,
                                   int32_t uvPieceRedirect, int32_t palacePosRedirect) {
    const int32_t p = Part(palacePos);
    if (p < 0 || p > 8) return;
    // Five parts go in the first word and four in the second: part 6 is the second slot of word 1.
    const size_t word = static_cast<size_t>(p / 5);
    if (uv.size() <= word) uv.resize(2, 0);
    const int32_t shift = UVBitCount * (p % 5);
    // The old bits are cleared first, as or-ing over them would mix two picks.
    uv[word] &= ~(static_cast<uint64_t>(UVBitMask) << shift);
    uv[word] |= static_cast<uint64_t>(PackRoadUVID(subTypeRedirect, uvPieceRedirect, palacePosRedirect)) << shift;
}

TerrainRoadUVID TerrainRoadBuilder::GetRoadUV(const std::vector<uint64_t>& uv, P palacePos) {
    const int32_t p = Part(palacePos);
    if (p < 0 || p > 8 || uv.size() <= static_cast<size_t>(p / 5)) return {};
    return UnpackRoadUVID(static_cast<uint16_t>((uv[static_cast<size_t>(p / 5)] >> (UVBitCount * (p % 5))) & UVBitMask));
}

TerrainRoadMainType TerrainRoadBuilder::ConvertToRoadMainType(TerrainTypeID t) {
    return t == TerrainTypeID::Road    ? TerrainRoadMainType::Road
           : t == TerrainTypeID::Floor ? TerrainRoadMainType::Floor
                                       : TerrainRoadMainType::None;
}

const ITerrainRoadUVAnalyzer* TerrainRoadBuilder::Analyzer(int32_t mainType) {
    static const TerrainRoadTypeUVAnalyzer road;
    static const TerrainFloorTypeUVAnalyzer floor;
    return mainType == Road ? static_cast<const ITerrainRoadUVAnalyzer*>(&road)
           : mainType == Floor ? &floor
                               : nullptr;
}

int32_t TerrainRoadBuilder::RoadSizeOf(int32_t mainType) {
    const ITerrainRoadUVAnalyzer* a = Analyzer(mainType);
    return a != nullptr ? a->GetRoadSize() : 1;
}

void TerrainRoadBuilder::GetUVIndexAndPalacePos(uint16_t roadID, const std::vector<uint64_t>& roadUV, P palacePos,
                                                int32_t& uvIndex, P& fix) {
    // -1 stands for an empty cell and matches no analyser, so it ends with index 0 and Center
    // rather than the invalid pair.
    const ITerrainRoadUVAnalyzer* a = Analyzer(roadID == 0 ? -1 : (roadID >> MainTypeBitOffset) & MainTypeBitMask);
    if (a == nullptr) {
        uvIndex = 0;
        fix = P::Center;
        return;
    }
    if (roadUV.size() < 2) {
        uvIndex = InvalidUVIndex;
        fix = P::None;
        return;
    }
    a->GetUVIndexAndPalacePos(roadID, roadUV, palacePos, uvIndex, fix);
    if (uvIndex < 0 || uvIndex >= cMaxTypeCount || Part(fix) < 0 || Part(fix) > 8) {
        uvIndex = InvalidUVIndex;
        fix = P::None;
    }
}

bool TerrainRoadBuilder::SetRoadType(int2 g, int16_t objectTypeID, TerrainRoadMainType mainType, int32_t subType,
                                     std::unordered_map<uint64_t, std::set<int32_t>>* changedPieceIndex) {
    if (_dataProxy == nullptr) return false;
    // Any other main type would pack into the cell bits of the id.
    if (mainType != TerrainRoadMainType::Road && mainType != TerrainRoadMainType::Floor) return false;
    ITerrainDataProxy& proxy = *_dataProxy;
    proxy.SetRoadObjectTypeID(g, objectTypeID);
    const int32_t s = GetRoadSize(mainType);
    RoadCellEntry cells[9];
    int2 at[9];
    for (int32_t i = 0; i < 9; ++i) {
        // The window steps by the road size, so a road, size 2, looks two grid cells away: entry 5
        // is (x + 2, y) and entry 7 is (x, y + 2).
        at[i] = {g.x + (i % 3 - 1) * s, g.y + (i / 3 - 1) * s};
        RoadCellEntry& c = cells[i];
        c.roadID = proxy.GetRoadID(at[i]);
        c.roadUV = proxy.GetRoadUV(at[i]);
        // The centre takes the requested type, since the proxy still holds the old one. Its old id
        // and picks stay in the entry for the comparison further down. Sub type 0 means removal
        // and gives main type -1.
        if (i == 4) {
            c.mainType = subType != 0 ? static_cast<int32_t>(mainType) : -1;
            c.subType = subType & SubTypeBitMask;
        } else {
            c.mainType = c.roadID != 0 ? (c.roadID >> MainTypeBitOffset) & MainTypeBitMask : -1;
            c.subType = c.roadID & SubTypeBitMask;
        }
    }
    auto analyse = [&](int32_t k, const std::vector<P>& parts) {
        RoadCellEntry& c = cells[k];
        const int32_t cellIndex = proxy.PackBlockLocationGrid(proxy.LogicGridToBlockLocationGrid(at[k]));
        uint16_t id = 0;
        std::vector<uint64_t> words;
        // A cell without a sub type ends with id 0 and no words. That clears a removed centre,
        // while an empty neighbour with no words compares equal and is skipped.
        if (c.subType != 0) {
            // Starts from the stored words so that parts not in the list keep their picks. Two
            // words is the least that GetUVIndexAndPalacePos accepts.
            words.assign(c.roadUV.begin(), c.roadUV.begin() + std::min<size_t>(2, c.roadUV.size()));
            words.resize(std::max<size_t>(c.roadUV.size(), 2), 0);
            id = PackRoadID(cellIndex, c.mainType, c.subType);
            if (const ITerrainRoadUVAnalyzer* a = Analyzer(c.mainType))
                for (P p : parts) a->AnalyzeUV(id, words, cells, k, p);
        }
        if (id == c.roadID && words == c.roadUV) return;
        c.roadID = id;
        c.roadUV = words;
        // Grouped by the block of the cell itself, as a neighbour may lie across a block border.
        if (changedPieceIndex != nullptr) (*changedPieceIndex)[proxy.LogicGridToBlockId(at[k])].insert(cellIndex);
        proxy.SetRoadID(at[k], id);
        proxy.SetRoadUV(at[k], std::move(words));
    };
    std::vector<P> all;
    for (int32_t p = 0; p < 9; ++p) all.push_back(static_cast<P>(p));
    // The centre needs all nine parts, while neighbours redo just those that can depend on it:
    // cell 2, below and to the right, redoes LeftTop alone. The analysers read main and sub types
    // fixed before this point, so the order of cells does not alter the picks.
    analyse(4, all);
    for (int32_t k = 0; k < 9; ++k)
        if (k != 4) analyse(k, kNeighbourParts[k]);
    return true;
}

}  // namespace home
