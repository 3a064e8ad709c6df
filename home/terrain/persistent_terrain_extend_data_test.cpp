/*
 * Sends terrain extend data through its byte form and back, checking what survives, what is
 * refused and what counts as a change. Fill builds a complete block, Foreign builds payloads
 * through the generated helpers for cases such as two roads on one cell, and Convert reads bytes
 * into an object and writes them out again. Whole byte vectors are compared before and after; the
 * parts' versions are written with the data, so a stray version change shows up too. No object
 * here is given a block through Init.
 */
#include "home/terrain/persistent_terrain_extend_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_console.h"
#include "home/format/home_formats_generated.h"

namespace home {
namespace {
namespace persistent_terrain_extend_data_test {

namespace IE = IsometricEngine;
using Bytes = std::vector<uint8_t>;

// Collects the error lines logged while it is in scope. The sink holds this object's address, so
// the object must stay where it was built; the destructor removes the sink before lines is
// destroyed.
struct Errors {
    Errors() {
        handle = engine::LogConsole::AddSink([this](engine::LogType t, std::string_view m) {
            if (t == engine::LogType::Error) lines.emplace_back(m);
        });
    }
    ~Errors() { engine::LogConsole::RemoveSink(handle); }
    int handle;
    std::vector<std::string> lines;
};

RoadUVWords Words(std::vector<uint64_t> w) { return std::make_shared<const std::vector<uint64_t>>(std::move(w)); }

// A full block: surface, two roads and two zones.
void Fill(PersistentTerrainExtendData& t) {
    // Cell 7 differs from the other 255, so a shifted read or a constant answer shows up at
    // GetData(7).
    std::vector<uint8_t> types(PersistentTerrainExtendData::BlockCellCount, 3);
    types[7] = 1;
    // (256 * 9 + 4) / 5 = 2308 / 5 gives 461 words in integer division, which is 2304 / 5 = 460.8
    // rounded up.
    std::vector<uint64_t> uv(PersistentTerrainExtendData::UVWordsPerBlock, 293368548913390610ull);
    std::vector<uint64_t> color(PersistentTerrainExtendData::ColorWordsPerBlock, 42);
    t.SurfaceData().SetupData(77, 5, types, uv, color);
    // The high byte of each id repeats its cell: 0x0121 is cell 1 and 0xC822 is cell 0xC8 = 200. A
    // key that disagreed with its id would not survive a round trip.
    t.RoadData().SetupData(6, TerrainRoadData::RoadMap{{1, 0x0121}, {200, 0xC822}},
                           TerrainRoadData::RoadUVMap{{1, Words({1, 2})}, {200, Words({3, 4})}});
    t.RoadObjectTypeID(12);
    const ForbiddenZone zones[] = {{0, 0, 1}, {3, 0, 5}};
    t.ForbiddenZoneData().SetupDataNoInit(8, zones);
}

// Uses EXPECT because fatal gtest assertions need a void function; after a refusal the test goes
// on with whatever into holds.
Bytes Convert(PersistentTerrainExtendData& into, const Bytes& bytes) {
    EXPECT_TRUE(into.Convert(bytes, engine::Allocator::Persistent));
    return into.ToBytes();
}

TEST(TerrainExtend, EmptyWritesThreeSubTablesAndReadsBackWithoutRoadMaps) {
    PersistentTerrainExtendData empty;
    EXPECT_FALSE(empty.Valid());
    const Bytes bytes = empty.ToBytes();
    const auto* root = flatbuffers::GetRoot<IE::PersistentTerrainExtendData>(bytes.data());
    ASSERT_NE(root->SurfaceData(), nullptr);
    ASSERT_NE(root->RoadData(), nullptr);
    ASSERT_NE(root->ForbiddenZoneData(), nullptr);
    // The road sub-table is there but its vector is not, and reading that back must leave the maps
    // absent rather than present and empty.
    EXPECT_EQ(root->RoadData()->RoadData(), nullptr);
    EXPECT_EQ(root->ForbiddenZoneData()->ForbiddenZoneData(), nullptr);

    PersistentTerrainExtendData back;
    EXPECT_EQ(Convert(back, bytes), bytes);
    EXPECT_FALSE(back.RoadData().HasData());
    EXPECT_FALSE(back.RoadData().HasUVData());
    EXPECT_TRUE(back.ForbiddenZoneData().GetForbiddenZoneInstances().empty());
}

TEST(TerrainExtend, FullRoundTripIsByteExactAndKeepsEveryPart) {
    PersistentTerrainExtendData t;
    Fill(t);
    EXPECT_TRUE(t.Valid());
    const Bytes bytes = t.ToBytes();
    PersistentTerrainExtendData back;
    EXPECT_EQ(Convert(back, bytes), bytes);
    // Bytes off an 8-byte boundary (inside a larger record) read the same.
    std::vector<uint8_t> shifted(bytes.size() + 3);
    std::copy(bytes.begin(), bytes.end(), shifted.begin() + 3);
    PersistentTerrainExtendData offset;
    ASSERT_TRUE(offset.Convert(std::span<const uint8_t>(shifted).subspan(3), engine::Allocator::Persistent));
    EXPECT_EQ(offset.ToBytes(), bytes);
    EXPECT_EQ(back.SurfaceData().SurfaceObjectId(), 77u);
    EXPECT_EQ(back.SurfaceData().SurfaceDataVersion(), 5);
    EXPECT_EQ(back.SurfaceData().GetData(7), 1);
    EXPECT_EQ(back.RoadData().RoadDataVersion(), 6);
    EXPECT_EQ(back.RoadData().GetData(200), 0xC822);
    EXPECT_EQ(back.RoadData().GetUVData(200), (std::vector<uint64_t>{3, 4}));
    EXPECT_EQ(back.RoadObjectTypeID(), 12);
    EXPECT_EQ(back.ForbiddenZoneData().Version(), 8);
    EXPECT_EQ(back.ForbiddenZoneData().GetForbiddenZoneInstances().size(), 2u);
}

// The payload as another writer lays it out, through the generated helpers.
Bytes Foreign(std::vector<std::pair<uint16_t, std::vector<uint64_t>>> roads, bool withRoadVector = true,
              std::vector<uint8_t> types = {}, std::vector<uint64_t> uv = {}) {
    // Cells are finished first because a FlatBuffer builder cannot build one table or vector
    // inside another that is still open. A null pointer leaves the field out, so withRoadVector
    // tells a missing road vector from one with no entries.
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<IE::RoadCellData>> cells;
    for (auto& [id, w] : roads) cells.push_back(IE::CreateRoadCellDataDirect(b, id, &w));
    const auto road = IE::CreatePersistentTerrainRoadDataDirect(b, 3, withRoadVector ? &cells : nullptr);
    const auto surface = IE::CreatePersistentTerrainSurfaceData(
        b, 9, 2,
        IE::CreateSurfaceCellDataDirect(b, types.empty() ? nullptr : &types, uv.empty() ? nullptr : &uv));
    // Offset 0 leaves out the zone sub-table; 4 is the road object type id.
    b.Finish(IE::CreatePersistentTerrainExtendData(b, surface, road, 0, 4));
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// A written road carries its id and words but not its map key, so the cell comes back from the
// high byte: 0x0921 >> 8 = 9.
TEST(TerrainExtend, RoadsComeBackUnderTheirHighByteAndAnEmptyVectorKeepsOldMaps) {
    PersistentTerrainExtendData t;
    // Written under cell 5, but the id names cell 9.
    t.RoadData().SetupData(1, TerrainRoadData::RoadMap{{5, 0x0921}}, TerrainRoadData::RoadUVMap{{5, Words({7, 8})}});
    PersistentTerrainExtendData back;
    Convert(back, t.ToBytes());
    EXPECT_EQ(back.RoadData().GetData(5), 0);
    EXPECT_EQ(back.RoadData().GetData(9), 0x0921);
    EXPECT_EQ(back.RoadData().GetUVData(9), (std::vector<uint64_t>{7, 8}));

    // This road vector is present with length zero: the version becomes 3 and the type id 4, while
    // the road read earlier for cell 9 stays.
    ASSERT_TRUE(back.Convert(Foreign({}), engine::Allocator::Persistent));
    EXPECT_EQ(back.RoadData().RoadDataVersion(), 3);
    EXPECT_EQ(back.RoadData().GetData(9), 0x0921);
    EXPECT_EQ(back.RoadObjectTypeID(), 4);
}

// A read block's road words are shared between its roads: each road's
// words stay its own, through clones, changes and the block's end.
TEST(TerrainExtend, ReadRoadWordsStayEachRoadsOwnThroughClonesAndChanges) {
    std::vector<std::pair<uint16_t, std::vector<uint64_t>>> roads;
    for (const uint64_t cell : {200, 3, 77, 9, 150})  // out of cell order, as another writer may lay them out
        roads.push_back({static_cast<uint16_t>(cell << 8 | 0x21), {cell, cell * 2, 5}});
    auto back = std::make_unique<PersistentTerrainExtendData>();
    ASSERT_TRUE(back->Convert(Foreign(roads), engine::Allocator::Persistent));
    // Taken before the changes below, so the clone must keep showing the words as they were read.
    auto clone = back->CloneTerrain();
    back->RoadData().SetUVData(77, Words({1}));
    back->RoadData().SetData(9, 0);  // its words go with it
    EXPECT_EQ(back->RoadData().GetUVData(77), (std::vector<uint64_t>{1}));
    EXPECT_TRUE(back->RoadData().GetUVData(9).empty());
    EXPECT_EQ(back->RoadData().GetUVData(150), (std::vector<uint64_t>{150, 300, 5}));
    // From here the clone has to keep the words alive without the block that read them.
    back.reset();
    std::vector<int32_t> cells;
    // flat_map iterates in key order, so roads read as 200, 3, 77, 9, 150 come out sorted.
    for (const auto& [cell, id] : *clone->RoadData().GetRoadMap()) cells.push_back(cell);
    EXPECT_EQ(cells, (std::vector<int32_t>{3, 9, 77, 150, 200}));
    for (const int32_t cell : cells) {
        const uint64_t c = static_cast<uint64_t>(cell);
        EXPECT_EQ(clone->RoadData().GetUVData(cell), (std::vector<uint64_t>{c, c * 2, 5})) << cell;
    }
}

// Each case starts from a filled block, so a partial write would show in the byte comparison. The
// two-road case uses ids 0x0101 and 0x0102, which share high byte 1. The short-array cases pair
// one short array with one of full length, 10 types beside 461 UV words and then 256 types beside
// 10 words, so each length is tested by itself.
TEST(TerrainExtend, RefusedBytesLogTheBlockAndChangeNothing) {
    const std::vector<uint8_t> fewTypes(10, 3);
    const std::vector<uint64_t> fewUv(10, 1);
    const std::vector<uint8_t> types(PersistentTerrainExtendData::BlockCellCount, 3);
    Bytes truncated = Foreign({{0x0101, {1}}});
    truncated.resize(truncated.size() / 2);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"garbage", Bytes{1, 2, 3, 4, 5, 6, 7, 8}},
        {"empty", Bytes{}},
        {"truncated", truncated},
        {"two roads on one cell", Foreign({{0x0101, {1}}, {0x0102, {2}}})},
        {"short type array", Foreign({}, false, fewTypes, std::vector<uint64_t>(461, 1))},
        {"short uv array", Foreign({}, false, types, fewUv)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PersistentTerrainExtendData t;
        Fill(t);
        const Bytes before = t.ToBytes();
        Errors errors;
        EXPECT_FALSE(t.Convert(c.bytes, engine::Allocator::Persistent));
        // Fatal on a wrong count, since the next line indexes the first message. With no block
        // set, the message names id 0.
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("block 0"), std::string::npos) << errors.lines[0];
        EXPECT_EQ(t.ToBytes(), before);
    }
}

TEST(TerrainExtend, ClonesAreIndependent) {
    PersistentTerrainExtendData t;
    Fill(t);
    const Bytes before = t.ToBytes();
    auto c = t.CloneTerrain();
    EXPECT_EQ(c->ToBytes(), before);
    EXPECT_EQ(c->TerrainBlock(), nullptr);
    c->SurfaceData().SetData(0, 0);
    // SetUVData swaps the clone's pointer for cell 1 and leaves the old list alone, so t still
    // reads {1, 2} even where both shared it.
    c->RoadData().SetUVData(1, Words({9, 9}));
    c->RoadData().SetData(200, 0);
    EXPECT_EQ(t.ToBytes(), before);
    EXPECT_EQ(t.RoadData().GetUVData(1), (std::vector<uint64_t>{1, 2}));
}

TEST(TerrainExtend, PartAccessorsStayInRangeAndCountChanges) {
    PersistentTerrainExtendData t;
    TerrainSurfaceData& s = t.SurfaceData();
    EXPECT_FALSE(s.SetData(0, 1));  // no array yet
    // SetupData accepts arrays shorter than a block, so range checks must use the actual size:
    // with 4 types, index 4 is the first out of range. The UV array is absent here, which makes
    // any UV write by index fail.
    s.SetupData(1, 0, std::vector<uint8_t>(4, 3), std::nullopt, std::vector<uint64_t>(2, 5));
    EXPECT_FALSE(s.SetData(4, 1));
    EXPECT_FALSE(s.SetData(-1, 1));
    EXPECT_EQ(s.GetData(4), 0);
    EXPECT_EQ(s.GetColorData(-1), 0u);
    EXPECT_FALSE(s.SetUVData(0, 1));
    EXPECT_EQ(s.SurfaceDataVersion(), 0);
    EXPECT_TRUE(s.SetData(3, 1));
    EXPECT_EQ(s.SurfaceDataVersion(), 1);
    EXPECT_FALSE(s.SetUVData(std::optional<std::vector<uint64_t>>()));

    TerrainRoadData& r = t.RoadData();
    // Success and change are separate: erasing a road that is not there returns true but counts
    // nothing.
    EXPECT_TRUE(r.SetData(3, 0));  // erasing an empty cell
    EXPECT_EQ(r.RoadDataVersion(), 0);
    r.SetData(3, 0x0321);
    r.SetUVData(3, Words({1, 2}));
    EXPECT_EQ(r.RoadDataVersion(), 2);
    // One call drops both the id and its words and counts once, so the version goes 1 for the id,
    // 2 for the words, 3 for the erase.
    EXPECT_TRUE(r.SetData(3, 0));
    EXPECT_EQ(r.GetUVDataLength(), 0);
    EXPECT_EQ(r.RoadDataVersion(), 3);
}

}  // namespace persistent_terrain_extend_data_test
}  // namespace
}  // namespace home
