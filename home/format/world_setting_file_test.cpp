/*
 * Round-trip tests: HomeFileWriter makes the bytes and the readers under test must give back the
 * same values. Further cases leave structs out, cut the buffer short or break a value rule, and
 * check the exact error text.
 */
#include "home/format/world_setting_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "home/format/home_file_writer.h"
#include "home/format/home_formats_generated.h"

namespace home {
namespace {
namespace world_setting_file_test {

TEST(WorldSettingFile, EveryFieldIsCopied) {
    // Neighbouring fields of one type get different values, so a swapped pair fails the compare
    // below. Give a newly added field a value here too: left at its default on both sides, a
    // forgotten copy would still pass.
    WorldSettingData d;
    d.gridSize = 1;
    d.gridCountSize = 16;
    d.blockCountSize = 4;
    d.areaCountSize = {2, 3};
    d.initialPosition = {-1.5f, 2.5f};
    d.streamLoadHalfSize = 40;
    d.streamUnloadHalfSize = 60;
    d.defaultBeginPoint = {32, 33};
    d.defaultZoom = 7.5f;
    d.minmaxZoom = {3, 12, 2.5f, 13};
    d.ForbiddenZoneSize = 8;
    d.ForbiddenZoneObjectAssetId = 1100100005;
    d.ExtendBuildObjectAssetId = 1100200001;
    d.ExtendBuildFuncMainType = 5;
    d.ExtendBuildSubFuncType = 2;
    d.ExtendBuildFunctionId = 9;
    d.DefaultBackgroundMusic = 101;
    d.DefaultAmbientSound = 102;
    d.visitAabb = {1, 2, 30, 40};
    EXPECT_EQ(WorldSettingFile::Path(1), "Assets/CodeGenData/IsometricEngine/Runtime/WorldSetting/1.bytes");
    auto back = WorldSettingFile::Read(HomeFileWriter::WorldSetting(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);

    // Absent structs leave zeros: no VisitAabb, and a file of scalars only.
    auto noVisit = WorldSettingFile::Read(HomeFileWriter::WorldSetting(d, false));
    ASSERT_TRUE(noVisit);
    EXPECT_EQ(noVisit->visitAabb, float4{});
    flatbuffers::FlatBufferBuilder b;
    // The second argument is the grid count and must be 16, or Read would refuse the file before
    // the absent structs are reached.
    b.Finish(IsometricEngine::CreateWorldSettingData(b, 2, 16, 3));
    // The span points into the builder's memory, so b has to outlive the call.
    auto scalars = WorldSettingFile::Read({b.GetBufferPointer(), b.GetSize()});
    ASSERT_TRUE(scalars);
    EXPECT_EQ(scalars->gridCountSize, 16);
    EXPECT_EQ(scalars->areaCountSize, int2{});
    EXPECT_EQ(scalars->initialPosition, float2{});

    std::string error;
    // Three bytes cannot even hold the four-byte root offset that starts a FlatBuffers buffer.
    EXPECT_FALSE(WorldSettingFile::Read(std::vector<uint8_t>{4, 0, 0}, &error));
    EXPECT_EQ(error, "not a verified WorldSettingData buffer");

    // Cell addressing of the terrain assumes 16 cells a block side.
    d.gridCountSize = 8;
    // The buffer itself is well formed here, so only the grid size check can refuse it. The string
    // still holds the earlier message, so the compare also shows that Read replaces it.
    EXPECT_FALSE(WorldSettingFile::Read(HomeFileWriter::WorldSetting(d), &error));
    EXPECT_EQ(error, "GridCountSize 8: home blocks must be 16 cells a side");
}

TEST(ObjectPackage, ReadsItsListsAndRefusesAMissingBox) {
    ObjectPackage p{{11, 12}, {{1, 2}, {3, 4}}, {0, 0, 5, 6}};
    auto back = ObjectPackage::Read(HomeFileWriter::ObjectPackage(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ObjectId, p.ObjectId);
    EXPECT_EQ(back->ObjectPoint, p.ObjectPoint);
    EXPECT_EQ(back->Aabb, p.Aabb);
    std::string error;
    // A package without its box is refused whole, whereas WallExtendPayload::Read just skips a
    // wallpaper without one.
    EXPECT_FALSE(ObjectPackage::Read(HomeFileWriter::ObjectPackage(p, false), &error));
    EXPECT_EQ(error, "ObjectPackageData: no Aabb");
}

}  // namespace world_setting_file_test
}  // namespace
}  // namespace home
