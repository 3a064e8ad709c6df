/*
 * Tests HomeFileCheck on files built in memory, and holds its verdict against the game's own
 * readers where a sample names one. Whole samples must pass and every shorter prefix must fail, in
 * the check and in the reader alike. A second test damages nested buffers inside intact outer
 * files and looks at the path at the start of the fault.
 */
#include "home/format/home_file_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "home/format/area_file.h"
#include "home/format/home_file_writer.h"
#include "home/format/object_package.h"
#include "home/format/persistent_data.h"
#include "home/format/world_setting_file.h"

namespace home {
namespace {
namespace home_file_check_test {

using Bytes = std::vector<uint8_t>;

// A block with one object and a terrain payload created with extend type 0, the type Check maps to
// PersistentTerrainExtendData. ToBytes must succeed here, as its result is dereferenced.
Bytes Block() {
    PersistentData d;
    d.Init(1, ObjectBlockType::Terrain, 100000000100100000ull, 3);
    const InstanceObjData objects[] = {{{9, 5, {1, 2, 3, 4}}, 0, {}}};
    d.SetObjects(objects, engine::Allocator::Temp);
    TerrainExtendPayload t;
    t.Data = {1, 2};
    t.ForbiddenZones = {{0, 0, 2}};
    d.SetExtendDatas(PersistentExtendDataFactory::CreatePersistentExtendData(0, t.ToBytes(), engine::Allocator::Temp));
    return *d.ToBytes();
}

// One good file and the root it belongs to. A null reads means the file is tried with the check
// alone.
struct Sample {
    const char* root;
    Bytes bytes;
    // The game's reader of the file; true when it takes the bytes.
    std::function<bool(const Bytes&)> reads;
};

std::vector<Sample> Samples() {
    TerrainBlockContent terrain;
    terrain.Objects = {{0, 5, {4, 4, 6, 5}}};
    terrain.Roads = {{static_cast<uint16_t>(1 << 8), {3}}};
    // BuildDatas stays empty, so the file lacks that vector and the check's null case is covered,
    // while the terrain and wall entries lead into nested checks.
    AreaContent area;
    area.TerrainDatas = {{0, 1, HomeFileWriter::TerrainBlock(terrain)}};
    area.WallDatas = {{0, 1, HomeFileWriter::WallBlock({{0, 7, {0, 0, 1, 1}}}, {{{0, 0, 1, 1}, 2}})}};
    WorldSettingData setting;
    setting.gridSize = 1;
    setting.gridCountSize = 16;
    RoomRow room;
    room.RoomId = 4;
    room.Aabb = float4{0, 0, 1, 1};
    return {
        {"PersistentBlockData", Block(),
         [](const Bytes& b) { return PersistentData().Convert(b, engine::Allocator::Temp); }},
        {"AreaData", HomeFileWriter::AreaFile(area), [](const Bytes& b) { return AreaFile::Open(b, 1).has_value(); }},
        {"WorldSettingData", HomeFileWriter::WorldSetting(setting),
         [](const Bytes& b) { return WorldSettingFile::Read(b).has_value(); }},
        {"ObjectPackageData", HomeFileWriter::ObjectPackage({{1}, {{0, 0}}, {0, 0, 1, 1}}),
         [](const Bytes& b) { return ObjectPackage::Read(b).has_value(); }},
        {"WorldRoomCamRestrictionSet", HomeFileWriter::RoomFile(2, {room}), nullptr},
        {"BuildingSummaryData", HomeFileWriter::BuildingSummary({{.Id = 1}}), nullptr},
    };
}

TEST(HomeFileCheck, GoodFilesPassAndEveryTruncationIsNamed) {
    for (const Sample& s : Samples()) {
        const tables::TableRoot* root = HomeFileCheck::Find(s.root);
        ASSERT_NE(root, nullptr) << s.root;
        // Compares addresses, not names: both spellings have to find the same element of Roots().
        EXPECT_EQ(HomeFileCheck::Find(std::string("IsometricEngine.") + s.root), root);
        EXPECT_EQ(HomeFileCheck::Check(*root, s.bytes), "") << s.root;
        // Calling an empty std::function would throw, so samples without a reader skip this step
        // here and in the loop below.
        if (s.reads) {
            EXPECT_TRUE(s.reads(s.bytes)) << s.root;
        }
        // Starts at 0, so the empty buffer is among the cuts, and stops one byte short of the
        // whole file.
        for (size_t n = 0; n < s.bytes.size(); ++n) {
            const Bytes cut(s.bytes.begin(), s.bytes.begin() + static_cast<long>(n));
            EXPECT_NE(HomeFileCheck::Check(*root, cut), "") << s.root << " cut at " << n;
            if (s.reads) {
                EXPECT_FALSE(s.reads(cut)) << s.root << " cut at " << n;
            }
        }
    }
    EXPECT_EQ(HomeFileCheck::Find("NoSuchRoot"), nullptr);
}

TEST(HomeFileCheck, NestedBuffersAreCheckedAsTheirKinds) {
    const tables::TableRoot& block = *HomeFileCheck::Find("PersistentBlockData");
    // A wall payload filed as terrain data.
    flatbuffers::FlatBufferBuilder b;
    // To the outer buffer these eight bytes are just a byte vector, so it verifies; extend type 1
    // below then has them checked as a wall payload, where they fail.
    const auto payload = b.CreateVector(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
    b.Finish(IsometricEngine::CreatePersistentBlockData(b, 100000000100100011ull, 1, 0, 0, 1, payload));
    const std::string fault = HomeFileCheck::Check(block, {b.GetBufferPointer(), b.GetSize()});
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // wording of the inner fault open.
    EXPECT_EQ(fault.rfind("ExtendDatas (PersistentWallExtendData): ", 0), 0u) << fault;

    AreaContent area;
    // Entry 0 is a good block without objects, so the index 1 in the fault shows that the walk
    // went on past it.
    area.BuildDatas = {{0, 1, HomeFileWriter::ObjectBlock({})}, {0, 1, {9, 9, 9, 9}}};
    const std::string areaFault = HomeFileCheck::Check(*HomeFileCheck::Find("AreaData"), HomeFileWriter::AreaFile(area));
    EXPECT_EQ(areaFault.rfind("BuildDatas[1].Bytes (ObjectBlockData): ", 0), 0u) << areaFault;

    // The package is whole except for its box, so the table check passes and the message comes
    // from the rule for this root.
    EXPECT_EQ(HomeFileCheck::Check(*HomeFileCheck::Find("ObjectPackageData"),
                                   HomeFileWriter::ObjectPackage({{1}, {{0, 0}}, {}}, false)),
              "Aabb: required, absent");
}

}  // namespace home_file_check_test
}  // namespace
}  // namespace home
