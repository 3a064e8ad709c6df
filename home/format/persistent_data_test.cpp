/*
 * Checks that persistent blocks and their extend payloads survive a write and a read, and that
 * damaged or unfit data is refused in the documented way. Most tests start from Stored, which
 * builds a block through the public setters and returns its bytes; these are then inspected as a
 * raw FlatBuffer and read back into a second record. States the writer cannot produce, such as
 * stray function indexes or a missing GridPos, are built directly with the FlatBuffers calls. Log
 * capture covers problems that are reported without failing the read.
 */
#include "home/format/persistent_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/log_console.h"
#include "home/format/home_formats_generated.h"
#include "home/format/terrain_extend_payload.h"
#include "home/format/wall_extend_payload.h"

namespace home {
namespace {
namespace persistent_data_test {

namespace IE = IsometricEngine;

// Base id handed to Init. In world 1 the stored id becomes kBlock + 10 for Terrain, + 11 for Wall
// and + 12 for Build, which the tests below expect.
constexpr uint64_t kBlock = 100000000100100000ull;

// The record's own order is function id, object id, box; this helper puts the function id last so
// that it can default to 0, meaning none.
InstanceObjData Obj(uint64_t objectId, int4 box, uint64_t func = 0) { return {{func, objectId, box}, 0, {}}; }

// The scalars are nonzero and the vectors filled, so a field lost by the writer or the reader
// makes the comparison fail.
TerrainExtendPayload Terrain() {
    TerrainExtendPayload t;
    t.SurfaceObjectId = 77;
    t.SurfaceVersion = 3;
    t.Data = {1, 2, 3};
    t.UvData = {10, 11, 12};
    t.RoadVersion = 4;
    // The high byte of RoadID is the cell index: (10 << 8) | 0x21 is 2593, and 2593 >> 8 gives
    // cell 10.
    t.Roads = {{static_cast<uint16_t>((10 << 8) | 0x21), {5, 6}}};
    t.ForbiddenZoneVersion = 2;
    t.ForbiddenZones = {{0, 16, 1}, {16, 16, 5}};
    t.RoadObjectTypeID = 9;
    return t;
}

// A record of three objects, two with function ids, and a payload.
std::vector<uint8_t> Stored(PersistentExtendDataType type, std::vector<uint8_t> payload, uint32_t version = 5) {
    // The plain bytes form, whatever creator an earlier test of the process left installed.
    PersistentExtendDataFactory::SetCreator(nullptr);
    PersistentData d;
    d.Init(1, type == PersistentExtendDataType::WallExtend ? ObjectBlockType::Wall : ObjectBlockType::Terrain, kBlock,
           version);
    // The boxes cover a negative corner (-4 to -2, size 2) and the largest size that fits (20 to
    // 275 is 255). The middle object has no function id, so the stored indexes are 0 and 2 and a
    // join by position would be noticed.
    const InstanceObjData objects[] = {Obj(110010000500000121ull, {10, -4, 13, -2}, 100100001000007ull),
                                       Obj(2, {0, 0, 1, 1}), Obj(3, {20, 20, 275, 21}, 100100001000009ull)};
    d.SetObjects(objects, engine::Allocator::Temp);
    if (!payload.empty()) {
        auto extend = PersistentExtendDataFactory::CreatePersistentExtendData(static_cast<int32_t>(type), payload,
                                                                              engine::Allocator::Temp);
        // EXPECT is used because ASSERT needs a function returning void.
        EXPECT_NE(extend, nullptr);
        d.SetExtendDatas(std::move(extend));
    }
    std::string error;
    auto bytes = d.ToBytes(&error);
    EXPECT_TRUE(bytes) << error;
    // On failure the caller gets an empty vector, so the helper does not dereference an empty
    // optional.
    return bytes.value_or(std::vector<uint8_t>{});
}

// The generated accessor returns the default for an absent field, so the stored bytes must be
// asked directly. The cast is needed because generated tables derive from flatbuffers::Table
// privately.
bool HasField(const IE::PersistentBlockData* root, flatbuffers::voffset_t field) {
    return reinterpret_cast<const flatbuffers::Table*>(root)->CheckField(field);
}

TEST(PersistentData, ObjectsFunctionIdsAndATerrainPayloadRoundTrip) {
    const std::vector<uint8_t> payload = Terrain().ToBytes();
    const std::vector<uint8_t> bytes = Stored(PersistentExtendDataType::TerrainExtend, payload);

    const auto* root = flatbuffers::GetRoot<IE::PersistentBlockData>(bytes.data());
    EXPECT_FALSE(HasField(root, IE::PersistentBlockData::VT_EXTENDTYPE));  // 0 is the default
    const auto* grid = root->ObjectDatas()->Get(0);
    EXPECT_EQ(grid->GridPos()->X(), 10);
    EXPECT_EQ(grid->GridPos()->Y(), -4);
    // Sizes are stored instead of far corners: 13 - 10 = 3, and below -2 - (-4) = 2.
    EXPECT_EQ(grid->SizeX(), 3);
    EXPECT_EQ(grid->SizeY(), 2);

    PersistentData back;
    std::string error;
    // The requested id differs from the stored one on purpose: it is meant for messages, and
    // BlockId must come from the bytes.
    ASSERT_TRUE(back.Convert(bytes, engine::Allocator::Temp, kBlock + 1, &error)) << error;
    EXPECT_EQ(back.BlockId(), kBlock + 10);
    EXPECT_EQ(back.WorldId(), 1);
    EXPECT_EQ(back.ObjectBlockType(), ObjectBlockType::Terrain);
    EXPECT_EQ(back.Version(), 5u);
    ASSERT_EQ(back.ObjectLength(), 3);
    EXPECT_EQ(back.GetObjectData(0)->data, (ObjectData{100100001000007ull, 110010000500000121ull, {10, -4, 13, -2}}));
    EXPECT_EQ(back.GetObjectData(1)->data.funcInstanceId, 0u);
    EXPECT_EQ(back.GetObjectData(2)->data.funcInstanceId, 100100001000009ull);
    // 20 + 255 = 275 shows that the size byte is read as unsigned.
    EXPECT_EQ(back.GetObjectData(2)->data.aabb, (int4{20, 20, 275, 21}));
    EXPECT_FALSE(back.GetObjectData(3));
    EXPECT_FALSE(back.GetObjectData(-1));
    ASSERT_NE(back.ExtendDatas(), nullptr);
    EXPECT_EQ(back.ExtendDatas()->ExtendType(), PersistentExtendDataType::TerrainExtend);
    // Compared after decoding, so a payload that is present but altered would fail here.
    EXPECT_EQ(TerrainExtendPayload::Read(back.ExtendDatas()->ToBytes()), Terrain());

    // Re-encoding the stored bytes gives the same bytes.
    EXPECT_EQ(back.ToBytes(), bytes);
}

TEST(PersistentData, WallPayloadsAndBlocksWithoutPayload) {
    WallExtendPayload wall{7, {{{0, 0, 4, 1}, 3}, {{4, 0, 8, 1}, 5}}};
    const std::vector<uint8_t> bytes = Stored(PersistentExtendDataType::WallExtend, wall.ToBytes());
    PersistentData back;
    ASSERT_TRUE(back.Convert(bytes, engine::Allocator::Temp));
    EXPECT_EQ(back.BlockId(), kBlock + 11);
    EXPECT_EQ(back.ObjectBlockType(), ObjectBlockType::Wall);
    ASSERT_NE(back.ExtendDatas(), nullptr);
    EXPECT_EQ(WallExtendPayload::Read(back.ExtendDatas()->ToBytes()), wall);
    EXPECT_EQ(back.ToBytes(), bytes);

    // Without a valid extend object: ExtendType -1 written, no payload, none read back.
    const std::vector<uint8_t> none = Stored(PersistentExtendDataType::TerrainExtend, {});
    const auto* root = flatbuffers::GetRoot<IE::PersistentBlockData>(none.data());
    // -1 differs from the default 0, so the field must be physically present. If it were left out,
    // a reader would take the block for terrain.
    EXPECT_TRUE(HasField(root, IE::PersistentBlockData::VT_EXTENDTYPE));
    EXPECT_EQ(root->ExtendType(), -1);
    EXPECT_EQ(root->ExtendDatas(), nullptr);
    PersistentData plain;
    ASSERT_TRUE(plain.Convert(none, engine::Allocator::Temp));
    EXPECT_EQ(plain.ExtendDatas(), nullptr);
    EXPECT_EQ(plain.ToBytes(), none);
}

TEST(PersistentData, EmptyArraysAndMissingVectors) {
    // No array: nothing written. An empty array: an empty ObjectDatas vector.
    PersistentData none;
    none.Init(1, ObjectBlockType::Build, kBlock, 1);
    // Init alone makes no object array, and ToBytes needs one even when it is empty.
    EXPECT_FALSE(none.ToBytes());
    PersistentData empty;
    empty.Init(1, ObjectBlockType::Build, kBlock, 1);
    // An empty span still allocates, which is what separates this record from the one above.
    empty.SetObjects({}, engine::Allocator::Temp);
    auto bytes = empty.ToBytes();
    ASSERT_TRUE(bytes);
    const auto* root = flatbuffers::GetRoot<IE::PersistentBlockData>(bytes->data());
    ASSERT_NE(root->ObjectDatas(), nullptr);
    EXPECT_EQ(root->ObjectDatas()->size(), 0u);
    EXPECT_EQ(root->FuncInsDatas(), nullptr);
    EXPECT_EQ(root->BlockId(), kBlock + 12);
    PersistentData back;
    ASSERT_TRUE(back.Convert(*bytes, engine::Allocator::Temp));
    // Reading does not allocate for zero objects, so the array that existed when writing is not
    // recreated.
    EXPECT_FALSE(back.HasObjectArray());
    EXPECT_EQ(back.ObjectLength(), 0);

    // Function records over an empty object list are ignored; function
    // records naming objects outside the list are dropped and logged.
    flatbuffers::FlatBufferBuilder b;
    const auto p = IE::IE_Point(1, 2);
    std::vector<flatbuffers::Offset<IE::PersistentObjectData>> objs = {IE::CreatePersistentObjectData(b, 9, &p, 1, 1)};
    // With one object, only index 0 is valid: 44 is stored first, 55 (index 1) and 66 (index -1)
    // are dropped, and 45 then replaces 44.
    std::vector<flatbuffers::Offset<IE::PersistentFuncInsData>> funcs = {
        IE::CreatePersistentFuncInsData(b, 0, 44), IE::CreatePersistentFuncInsData(b, 1, 55),
        IE::CreatePersistentFuncInsData(b, -1, 66), IE::CreatePersistentFuncInsData(b, 0, 45)};
    const auto ov = b.CreateVector(objs);
    const auto fv = b.CreateVector(funcs);
    b.Finish(IE::CreatePersistentBlockData(b, kBlock + 2, 3, ov, fv));
    // Must be in place before Convert, which logs while it joins the records.
    engine::ScopedLogCapture log;
    PersistentData joined;
    ASSERT_TRUE(joined.Convert({b.GetBufferPointer(), b.GetSize()}, engine::Allocator::Temp, kBlock + 2));
    EXPECT_EQ(joined.GetObjectData(0)->data.funcInstanceId, 45u);  // the later record wins
    EXPECT_TRUE(log.Contains("FuncInsDatas[1] names object 1 of 1, dropped"));
    EXPECT_TRUE(log.Contains("FuncInsDatas[2] names object -1 of 1, dropped"));

    flatbuffers::FlatBufferBuilder c;
    std::vector<flatbuffers::Offset<IE::PersistentFuncInsData>> lone = {IE::CreatePersistentFuncInsData(c, 0, 44)};
    const auto lv = c.CreateVector(lone);
    // A zero offset leaves ObjectDatas out entirely. The reader then counts no objects and does
    // not look at the function records.
    c.Finish(IE::CreatePersistentBlockData(c, kBlock + 2, 3, 0, lv));
    PersistentData noObjects;
    ASSERT_TRUE(noObjects.Convert({c.GetBufferPointer(), c.GetSize()}, engine::Allocator::Temp));
    EXPECT_FALSE(noObjects.HasObjectArray());
}

TEST(PersistentData, FootprintsThatDoNotFitAByteAreRefused) {
    // The cases are a width of 256, a height of 300 and an inverted box. For the last, 4 - 5 wraps
    // to 4294967295, so it is refused as too wide.
    for (int4 box : {int4{0, 0, 256, 1}, int4{0, 0, 1, 300}, int4{5, 0, 4, 1}}) {
        PersistentData d;
        d.Init(1, ObjectBlockType::Build, kBlock, 1);
        // The first object sits exactly on the 255 limit and must pass, so the error has to name
        // index 1.
        const InstanceObjData objects[] = {Obj(1, {0, 0, 255, 255}), Obj(424242, box)};
        d.SetObjects(objects, engine::Allocator::Temp);
        std::string error;
        EXPECT_FALSE(d.ToBytes(&error));
        EXPECT_NE(error.find("object 1 (424242)"), std::string::npos) << error;
    }
}

TEST(PersistentData, AFootprintPastTheIntLimitEncodesAsItWasRead) {
    // The reader wraps the far corner; the writer takes the size back from it.
    flatbuffers::FlatBufferBuilder b;
    // The far corner is 2147483646 + 4, which wraps to -2147483646. Taking the near corner away
    // again in unsigned arithmetic gives 4; on the other axis -3 + 2 = -1 gives 2.
    const auto p = IE::IE_Point(2147483646, -3);
    std::vector<flatbuffers::Offset<IE::PersistentObjectData>> objs = {IE::CreatePersistentObjectData(b, 7, &p, 4, 2)};
    const auto ov = b.CreateVector(objs);
    b.Finish(IE::CreatePersistentBlockData(b, kBlock + 2, 3, ov));
    PersistentData d;
    ASSERT_TRUE(d.Convert({b.GetBufferPointer(), b.GetSize()}, engine::Allocator::Temp));
    std::string error;
    const auto bytes = d.ToBytes(&error);
    ASSERT_TRUE(bytes) << error;
    const auto* o = flatbuffers::GetRoot<IE::PersistentBlockData>(bytes->data())->ObjectDatas()->Get(0);
    EXPECT_EQ(o->GridPos()->X(), 2147483646);
    EXPECT_EQ(o->SizeX(), 4);
    EXPECT_EQ(o->SizeY(), 2);
}

TEST(PersistentData, BrokenBytesAreRefusedWhole) {
    const std::vector<uint8_t> good = Stored(PersistentExtendDataType::TerrainExtend, Terrain().ToBytes());
    // Every truncation.
    for (size_t n = 0; n < good.size(); ++n) {
        PersistentData d;
        std::string error;
        EXPECT_FALSE(d.Convert({good.data(), n}, engine::Allocator::Temp, kBlock + 10, &error)) << n;
        // The message carries the requested id, kBlock + 10, since a buffer that failed
        // verification cannot supply one.
        EXPECT_NE(error.find("PersistentBlockData 100000000100100010"), std::string::npos) << error;
        EXPECT_FALSE(d.HasObjectArray());
    }
    // Offsets pointed past the end at each level: the root, a vector, the
    // payload's own root.
    const auto* root = flatbuffers::GetRoot<IE::PersistentBlockData>(good.data());
    // Turns a pointer into good into a byte offset, which is then equally valid in a copy of it.
    const auto at = [&](const void* p) { return static_cast<size_t>(static_cast<const uint8_t*>(p) - good.data()); };
    const size_t objectVector = at(root->ObjectDatas()) , payload = at(root->ExtendDatas()->data());
    // Offset 0 holds the root offset. A vector starts with its 4-byte length, so objectVector + 4
    // is the offset of the first object. The payload is a buffer of its own and starts with its
    // own root offset.
    for (size_t offset : {size_t{0}, objectVector + 4, payload}) {
        std::vector<uint8_t> bad = good;
        const uint32_t far = 0x7FFFFFF0u;
        // memcpy writes the four bytes without assuming alignment in the byte vector.
        std::memcpy(&bad[offset], &far, 4);
        PersistentData d;
        std::string error;
        EXPECT_FALSE(d.Convert(bad, engine::Allocator::Temp, 7, &error)) << offset;
        EXPECT_EQ(d.ExtendDatas(), nullptr);
    }
    // An object without its grid position.
    flatbuffers::FlatBufferBuilder b;
    // A null GridPos leaves the field out. The buffer is still well formed, so the refusal comes
    // from the reader's own check after verification.
    std::vector<flatbuffers::Offset<IE::PersistentObjectData>> objs = {IE::CreatePersistentObjectData(b, 9, nullptr, 1, 1)};
    const auto ov = b.CreateVector(objs);
    b.Finish(IE::CreatePersistentBlockData(b, kBlock, 3, ov));
    PersistentData d;
    std::string error;
    EXPECT_FALSE(d.Convert({b.GetBufferPointer(), b.GetSize()}, engine::Allocator::Temp, kBlock, &error));
    EXPECT_NE(error.find("ObjectDatas[0] has no GridPos"), std::string::npos) << error;
}

TEST(PersistentData, TheObjectArrayIsNativeMemoryOfTheCallersKind) {
    // Counted per allocator kind. Stored works with Temp, so it does not disturb the Persistent
    // count.
    const int64_t before = engine::NativeMemory::LiveBlocks(engine::Allocator::Persistent);
    {
        PersistentData d;
        ASSERT_TRUE(d.Convert(Stored(PersistentExtendDataType::TerrainExtend, {}), engine::Allocator::Persistent));
        // One block for all three objects, because the records share a single array.
        EXPECT_EQ(engine::NativeMemory::LiveBlocks(engine::Allocator::Persistent), before + 1);
    }
    // The inner scope has ended, so the destructor must have released the array with the kind it
    // was allocated with.
    EXPECT_EQ(engine::NativeMemory::LiveBlocks(engine::Allocator::Persistent), before);
}

TEST(ExtendPayloads, PresenceRulesOfTheWriters) {
    // Roads without a painted surface: the surface table has no vectors.
    TerrainExtendPayload roads;
    // A road with no data vector of its own, while the surface vectors also stay empty: the writer
    // must still emit the surface table, but without Data and UvData.
    roads.Roads = {{static_cast<uint16_t>(10 << 8 | 0xFF), {}}};
    const auto bytes = roads.ToBytes();
    const auto* root = flatbuffers::GetRoot<IE::PersistentTerrainExtendData>(bytes.data());
    ASSERT_NE(root->SurfaceData(), nullptr);
    ASSERT_NE(root->SurfaceData()->SurfaceData(), nullptr);
    EXPECT_EQ(root->SurfaceData()->SurfaceData()->Data(), nullptr);
    EXPECT_EQ(root->SurfaceData()->SurfaceData()->UvData(), nullptr);
    ASSERT_NE(root->ForbiddenZoneData(), nullptr);
    EXPECT_EQ(root->ForbiddenZoneData()->ForbiddenZoneData(), nullptr);
    auto back = TerrainExtendPayload::Read(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Data.empty());
    EXPECT_EQ(back->Roads.front().RoadID >> 8, 10);
    EXPECT_EQ(*back, roads);

    // A cell index given twice is refused.
    TerrainExtendPayload twice;
    // The two RoadIDs differ (769 and 770), yet both give cell 3 after the shift by 8, so the rule
    // applies to the cell and not to the whole id.
    twice.Roads = {{static_cast<uint16_t>(3 << 8 | 1), {}}, {static_cast<uint16_t>(3 << 8 | 2), {}}};
    std::string error;
    EXPECT_FALSE(TerrainExtendPayload::Read(twice.ToBytes(), &error));
    EXPECT_NE(error.find("cell 3"), std::string::npos) << error;

    // No wallpapers: the list is absent and reads empty.
    const auto wall = WallExtendPayload{4, {}}.ToBytes();
    const auto* w = flatbuffers::GetRoot<IE::PersistentWallExtendData>(wall.data());
    ASSERT_NE(w->WallpaperData(), nullptr);
    EXPECT_EQ(w->WallpaperData()->Wallpapers(), nullptr);
    EXPECT_EQ(WallExtendPayload::Read(wall), (WallExtendPayload{4, {}}));
    // A block whose terrain payload gives a cell two roads keeps its objects, not the payload.
    PersistentData d;
    d.Init(1, ObjectBlockType::Terrain, kBlock, 1);
    const InstanceObjData one[] = {Obj(1, {0, 0, 1, 1})};
    d.SetObjects(one, engine::Allocator::Temp);
    // Hands the writer bytes that PersistentExtendBytes would refuse in Convert. ToBytes asks an
    // extend object for Valid, ToBytes and ExtendType, so the other methods can be stubs.
    class Raw final : public IPersistentExtendData {
    public:
        explicit Raw(std::vector<uint8_t> b) : b_(std::move(b)) {}
        PersistentExtendDataType ExtendType() const override { return PersistentExtendDataType::TerrainExtend; }
        bool Valid() const override { return true; }
        std::vector<uint8_t> ToBytes() const override { return b_; }
        bool Convert(std::span<const uint8_t>, engine::Allocator) override { return false; }
        std::unique_ptr<IPersistentExtendData> Clone() const override { return nullptr; }
        void Dispose() override {}

    private:
        std::vector<uint8_t> b_;
    };
    d.SetExtendDatas(std::make_unique<Raw>(twice.ToBytes()));
    engine::ScopedLogCapture refused;
    PersistentData read;
    // The payload is a well-formed terrain buffer and passes VerifyPayload; the refusal comes
    // later from the extend object, so the read succeeds without it.
    ASSERT_TRUE(read.Convert(*d.ToBytes(), engine::Allocator::Temp, kBlock + 10));
    EXPECT_EQ(read.ObjectLength(), 1);
    EXPECT_EQ(read.ExtendDatas(), nullptr);
    EXPECT_TRUE(refused.Contains("ExtendDatas refused by its extend object"));

    // Each payload refuses the other kind's bytes only when they do not verify.
    EXPECT_FALSE(WallExtendPayload::Read(std::vector<uint8_t>{1, 2, 3}));
    // Type 2 is turned down by its number before the bytes are examined, although they are a valid
    // wall payload.
    EXPECT_FALSE(PersistentExtendDataFactory::CreatePersistentExtendData(2, wall, engine::Allocator::Temp));
}

}  // namespace persistent_data_test
}  // namespace
}  // namespace home
