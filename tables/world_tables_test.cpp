// The camera map per world and one world's area table.

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "runtime/pools/byte_builder.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"
#include "tables/world_tables.h"

namespace tables {
namespace {
namespace world_tables_test {

// Marks a field as absent in the sample rows, as distinct from an empty string.
constexpr std::nullopt_t N = std::nullopt;

// Both files list world 1 with different sizes, so the size read back tells which file was opened.
TEST(CameraMapTable, ATabletReadsOnlyThePadFileAndShortPosReadsZero) {
    testing::TableFolder folder;
    folder.Put(CameraMapTable::kTableName, samples::CameraMaps({{1, std::vector<float>{3.f, 4.f}, 8.f}, {2, std::nullopt, 6.f}}));
    // One row has a Pos of a single element, and the second row repeats MapID 1 with size 1, which
    // must not replace the 9.
    folder.Put(CameraMapTable::kPadTableName, samples::CameraMaps({{1, std::vector<float>{5.f}, 9.f}, {1, std::nullopt, 1.f}}));

    CameraMapTable phone(folder.manager);
    ASSERT_TRUE(phone.Load(false));
    EXPECT_EQ(phone.Get(1)->DefaultSize, 8.f);
    EXPECT_EQ(phone.Get(1)->PosY, 4.f);
    EXPECT_EQ(phone.Get(2)->PosX, 0.f);
    // The rows above do not set this field; the 11 comes from the sample builder and shows that
    // the last field is copied too.
    EXPECT_EQ(phone.Get(2)->InertiaScaleFactor, 11.f);

    CameraMapTable pad(folder.manager);
    ASSERT_TRUE(pad.Load(true));
    EXPECT_EQ(pad.Get(1)->DefaultSize, 9.f);  // first row of the MapID
    EXPECT_EQ(pad.Get(1)->PosX, 5.f);
    EXPECT_EQ(pad.Get(1)->PosY, 0.f);
    EXPECT_EQ(pad.Get(2), std::nullopt);  // only the other file lists world 2

    // Nothing is put in this folder, so the load has no file to open.
    testing::TableFolder none;
    CameraMapTable missing(none.manager);
    EXPECT_FALSE(missing.Load(true));
    EXPECT_EQ(missing.Get(1), std::nullopt);
}

TEST(AreaConfigIndex, AreasTakeCheckedTableNamesAndMusicWalkedToTheShorterList) {
    testing::TableFolder folder;
    using samples::AreaRow;
    // Six rows, so slots 1 to 6 are allowed. 10101 and 10102 take slots 1 and 2, the second 10101
    // is a repeat, 10100 and 10199 fall outside as slots 0 and 99, and 10103 takes slot 3 although
    // both of its names are refused.
    folder.Put("Area/World1.bin", samples::AreaConfigs({
                                      {10101, "Fur/A1", "Click/A1", "Nav_A1", true, std::vector<int32_t>{7, 8, 9},
                                       std::vector<int32_t>{1, 2}, std::vector<int32_t>{3}},
                                      {10102, "", "", N, false, N, std::vector<int32_t>{5}, N},
                                      {10101, "Fur/Again", N, N, false, N, N, N},
                                      {10100, "Fur/Zero", N, N, false, N, N, N},
                                      {10199, "Fur/Past", N, N, false, N, N, N},
                                      {10103, "../Fur", "C:/Click", N, false, N, N, N},
                                  }));
    AreaConfigIndex index(folder.manager);
    // The capture must exist before Load, which writes the lines checked below.
    engine::ScopedLogCapture log;
    ASSERT_TRUE(index.Load("Area/World1", 1));
    EXPECT_TRUE(log.Contains(AreaConfigIndex::kRepeatWarning));
    EXPECT_TRUE(log.Contains("Area/World1.bin: row 10100: AreaID selects slot 0, outside 1..6"));
    EXPECT_TRUE(log.Contains("Area/World1.bin: row 10199: AreaID selects slot 99"));
    EXPECT_TRUE(log.Contains("Area/World1.bin: row 10103: FurnitureLocation contains \"..\""));
    EXPECT_TRUE(log.Contains("Area/World1.bin: row 10103: Click is a rooted path"));
    ASSERT_EQ(index.Areas().size(), 3u);

    const AreaTables* one = index.Slot(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->furnitureTables, (std::vector<std::string>{"Fur/A1_c.bin", "Fur/A1_p.bin"}));
    EXPECT_EQ(one->click, "Click/A1.prefab");
    EXPECT_EQ(one->navigation, "Nav_A1.bin");
    EXPECT_EQ(one->cover, std::nullopt);
    EXPECT_TRUE(one->IsNavDefaultExist);
    EXPECT_EQ(one->MainMapIDs, std::vector<int32_t>{3});
    // Three tracks meet two weights, so only 7/1 and 8/2 are paired.
    ASSERT_EQ(one->bgm.size(), 2u);
    EXPECT_EQ(one->bgm[1].audioId, 8);
    EXPECT_EQ(one->bgm[1].weight, 2);

    const AreaTables* two = index.Slot(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->furnitureTables.empty());
    // This row's Click is an empty string, which gives no name, just as an absent one does.
    EXPECT_EQ(two->click, std::nullopt);
    // The row has track 5 but no weights, so no pair is made.
    EXPECT_TRUE(two->bgm.empty());
    // A refused name costs the area that one column, not its row.
    EXPECT_TRUE(index.Slot(3)->furnitureTables.empty());
    // Slot 4 is within the row count, but no row claimed it.
    EXPECT_EQ(index.Slot(4), nullptr);
    // These short names all fit the shared builder.
    EXPECT_EQ(Code::Texts::ByteBuilder::Overflowed(), false);
}

TEST(AreaConfigIndex, ABranchRoomTakesOnlyItsOwnRows) {
    testing::TableFolder folder;
    folder.Put("Area/World2.bin", samples::AreaConfigs({{10201, "Fur/Main", N, N, false, N, N, N},
                                                        {10202, "Fur/Room", N, N, false, N, N, N}}));
    AreaConfigIndex index(folder.manager);
    // World 2 and room 2 select 2 + 200 + 10000 = 10202, so row 10201 is passed over.
    ASSERT_TRUE(index.Load("Area/World2", 2, 2));
    ASSERT_EQ(index.Areas().size(), 1u);
    // The only area is at index 0 of Areas() but is still found under slot 2, which comes from its
    // AreaID.
    EXPECT_EQ(index.Slot(2)->furnitureTables[0], "Fur/Room_c.bin");
    AreaConfigIndex missing(folder.manager);
    engine::ScopedLogCapture log;
    EXPECT_FALSE(missing.Load("Area/World9", 9));
    EXPECT_EQ(log.Lines().size(), 0u);  // an absent world table is no error
}

}  // namespace world_tables_test
}  // namespace
}  // namespace tables
