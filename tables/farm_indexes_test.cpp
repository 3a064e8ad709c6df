// The farm indexes: default rows, first row of a key, building categories,
// the ground rule, anchors, wallpapers and the locked-zone links.

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "tables/farm_indexes.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace farm_indexes_test {

// Duplicate ObjectID 10 is told apart by its values: if the later row won, the icon would be
// Icons/Late and CanAddMore(10, 0) would be true, because that row allows 9. The default is the
// row at position 0, whatever its ObjectID.
TEST(FMBuildIndex, RowZeroAnswersUnknownIdsAndTheFirstRowOfAnIdWins) {
    testing::TableFolder folder;
    folder.Put(FMBuildIndex::kTableName, samples::FMBuilds({{1, "5", "Icons/Default", 2, 0},
                                                            {10, "5,17", "Icons/House", 0, 0},
                                                            {10, "9", "Icons/Late", 9, 0},
                                                            {11, "", std::nullopt, 3, 0},
                                                            {12, std::nullopt, "../up", 1, 0}}));
    FMBuildIndex index(folder.manager);
    // The capture has to exist before Init, because the repeat warning is expected as soon as Init
    // returns.
    engine::ScopedLogCapture log;
    ASSERT_TRUE(index.Init());
    EXPECT_TRUE(log.Contains("Farm/FMBuild.bytes: ObjectID 10 repeats in row 2, the first row is used"));
    EXPECT_EQ(index.GetIconPathByObjectId(10), "Icons/House");
    EXPECT_EQ(index.GetIconPathByObjectId(99), "Icons/Default");  // row 0
    // An id that has its own row does not borrow from row 0: a missing icon on row 11 gives
    // nothing, not Icons/Default. Only an id without a row falls back.
    EXPECT_EQ(index.GetIconPathByObjectId(11), std::nullopt);
    EXPECT_EQ(index.GetIconPathByObjectId(12), std::nullopt);
    // Here "row 12" names the ObjectID, while "row 2" in the repeat message above is the position
    // in the table.
    EXPECT_TRUE(log.Contains("Farm/FMBuild.bytes: row 12: IconPath contains \"..\""));

    EXPECT_EQ(FMBuildIndex::Types(*index.GetAttributes(10)), (std::vector<int32_t>{5, 17}));
    EXPECT_TRUE(FMBuildIndex::IsStorageHouse(*index.GetAttributes(10)));
    // An empty Type text and an absent Type column both end as the single type 3.
    EXPECT_EQ(FMBuildIndex::Types(*index.GetAttributes(11)), std::vector<int32_t>{3});
    EXPECT_EQ(FMBuildIndex::Types(*index.GetAttributes(12)), std::vector<int32_t>{3});
    EXPECT_FALSE(FMBuildIndex::IsStorageHouse(*index.GetAttributes(11)));

    EXPECT_FALSE(index.CanAddMore(10, 0));  // MaxCount 0: never placed
    // The second argument is the count already placed and the limit is exclusive: with a MaxCount
    // of 3, a count of 2 leaves room for one more and 3 does not.
    EXPECT_TRUE(index.CanAddMore(11, 2));
    EXPECT_FALSE(index.CanAddMore(11, 3));
    EXPECT_TRUE(index.CanAddMore(99, 1));  // row 0's MaxCount 2
    EXPECT_FALSE(index.CanAddMore(99, 2));
}

TEST(FMBuildIndex, BadTypeTokensAreSkippedAndAnEmptyTableHasNoDefaultRow) {
    testing::TableFolder folder;
    // One text covers each kind of token: 5 is plain, the empty one between the commas vanishes,
    // x17 is refused, " 9" is read despite its leading space, and 99999999999 does not fit in 32
    // bits.
    folder.Put(FMBuildIndex::kTableName, samples::FMBuilds({{7, "5,,x17, 9,99999999999", std::nullopt, 0, 0}}));
    FMBuildIndex index(folder.manager);
    ASSERT_TRUE(index.Init());
    // This capture starts after Init, so the token warnings it must hold come from the Types call
    // and not from loading.
    engine::ScopedLogCapture log;
    EXPECT_EQ(FMBuildIndex::Types(*index.GetAttributes(7)), (std::vector<int32_t>{5, 9}));
    EXPECT_TRUE(log.Contains("Farm/FMBuild.bytes: row 7: Type token \"x17\" is not a number"));
    EXPECT_TRUE(log.Contains("Type token \"99999999999\""));

    testing::TableFolder empty;
    empty.Put(FMBuildIndex::kTableName, samples::FMBuilds({}));
    FMBuildIndex none(empty.manager);
    // An existing table without rows still initialises, but the fallback to row 0 finds nothing,
    // so attributes are null and no count is allowed. A missing file makes Init itself fail, and
    // lookups on that index must still answer null.
    ASSERT_TRUE(none.Init());
    EXPECT_EQ(none.GetAttributes(0), nullptr);
    EXPECT_FALSE(none.CanAddMore(1, 0));
    testing::TableFolder missing;
    FMBuildIndex absent(missing.manager);
    EXPECT_FALSE(absent.Init());
    EXPECT_EQ(absent.GetAttributes(1), nullptr);
}

TEST(FmBuildRestrictionAttributesIndex, GroundDecidesTheSurfaceAndObjectZeroIsTheDefault) {
    // Only 1, 2 and 11110 restrict the surface. Zero, a negative number and the near miss 11111
    // all fall through to Any. The streamed value names the failing case.
    struct Case {
        int32_t ground;
        SupportSurfaceType surface;
    } cases[] = {{1, SupportSurfaceType::OnlyWater},  {2, SupportSurfaceType::OnlyGround}, {11110, SupportSurfaceType::OnlyGround},
                 {0, SupportSurfaceType::Any},        {11111, SupportSurfaceType::Any},     {-5, SupportSurfaceType::Any}};
    for (const Case& c : cases) EXPECT_EQ(GetSupportSurfaceType(c.ground), c.surface) << c.ground;

    testing::TableFolder folder;
    // The default row sits second to show that it is found by ObjectID 0 and not by position,
    // unlike in FMBuildIndex. The repeated row for 5 would give Any and allow roads, so the checks
    // on 5 also prove that the first row wins.
    folder.Put(FmBuildRestrictionAttributesIndex::kTableName, samples::Restrictions({{5, 1, false}, {0, 2, true}, {5, 0, true}}));
    FmBuildRestrictionAttributesIndex index(folder.manager);
    ASSERT_TRUE(index.Init());
    EXPECT_EQ(index.Surface(5), SupportSurfaceType::OnlyWater);
    EXPECT_FALSE(index.AllowsRoad(5));
    EXPECT_EQ(index.Surface(6), SupportSurfaceType::OnlyGround);  // the ObjectID 0 row
    EXPECT_TRUE(index.AllowsRoad(6));

    testing::TableFolder bare;
    bare.Put(FmBuildRestrictionAttributesIndex::kTableName, samples::Restrictions({{5, 1, false}}));
    FmBuildRestrictionAttributesIndex noDefault(bare.manager);
    ASSERT_TRUE(noDefault.Init());
    // Without an ObjectID 0 row, Get has nothing to return, yet the two questions built on it stay
    // permissive: any surface, and roads allowed.
    EXPECT_EQ(noDefault.Get(6), nullptr);
    EXPECT_EQ(noDefault.Surface(6), SupportSurfaceType::Any);
    EXPECT_TRUE(noDefault.AllowsRoad(6));
}

TEST(FarmIndexes, IconsSizesAndWallpapersReadTheirRowsSafely) {
    testing::TableFolder folder;
    folder.Put(FoundationIconIndex::kTableName, samples::FoundationIcons({{1, "Foundation/One"}, {2, ""}, {3, "C:/x"}}));
    // Each row leaves out something different: 100 has no anchor, 101 has an anchor of one number,
    // and 102 has no flip type.
    folder.Put(ObjectSizeInfoIndex::kTableName,
               samples::SizeInfos({{100, true, std::nullopt, 2}, {101, true, std::vector<int32_t>{4}, 1},
                                   {102, false, std::vector<int32_t>{2, 3}, std::nullopt}}));
    folder.Put(WallpaperStyleIndex::kTableName, samples::Wallpapers({{1, "Brick"}, {1, "Late"}, {2, "..\\x"}}));

    FoundationIconIndex icons(folder.manager);
    ASSERT_TRUE(icons.Init());
    EXPECT_EQ(icons.GetPath(0), "Foundation/One");  // 0 stands for 1
    EXPECT_EQ(icons.GetPath(2), std::nullopt);      // the shared material
    EXPECT_EQ(icons.GetPath(3), std::nullopt);
    EXPECT_EQ(icons.GetPath(4), std::nullopt);

    ObjectSizeInfoIndex sizes(folder.manager);
    ASSERT_TRUE(sizes.Init());
    ObjectSizeInfo none = sizes.Get(100);  // no Anchor
    EXPECT_EQ(none.AnchorX, 0);
    EXPECT_EQ(none.AnchorY, 0);
    EXPECT_EQ(none.FlipType, ObjectFlipType::FourDirection);
    // A one-element anchor fills X with 4 and leaves Y at 0.
    ObjectSizeInfo shortAnchor = sizes.Get(101);
    EXPECT_EQ(shortAnchor.AnchorX, 4);
    EXPECT_EQ(shortAnchor.AnchorY, 0);
    // A missing column and a missing row have different defaults: row 102 exists without a
    // FlipType and gives None, while 103 has no row at all and gives DoubleDirection.
    ObjectSizeInfo noFlip = sizes.Get(102);
    EXPECT_EQ(noFlip.FlipType, ObjectFlipType::None);  // a row without FlipType cannot turn
    EXPECT_FALSE(noFlip.UseAnchor);
    EXPECT_EQ(noFlip.AnchorY, 3);
    ObjectSizeInfo noRow = sizes.Get(103);  // the turning defaults
    EXPECT_TRUE(noRow.UseAnchor);
    EXPECT_EQ(noRow.FlipType, ObjectFlipType::DoubleDirection);

    WallpaperStyleIndex walls(folder.manager);
    engine::ScopedLogCapture log;
    ASSERT_TRUE(walls.Init());
    // Style 1 is listed twice and the first name, Brick, is used. The stored name is only the
    // middle of the path; the folder and the .mat ending are added around it.
    EXPECT_EQ(walls.MaterialPath(1), "Assets/AX/WH/Mnw_01/Brick.mat");
    EXPECT_EQ(walls.MaterialPath(2), std::nullopt);
    EXPECT_TRUE(log.Contains("Farm/WallpaperStyle.bytes: row 2: AssetName contains a backslash"));
}

TEST(LockedZoneLinks, ConnectsListedZonesBothWaysAndNeedsAllThreeTables) {
    testing::TableFolder folder;
    folder.Put(LockedZoneLinks::kZoneTable, samples::Zones({{1, 0, 0}, {2, 10, 0}, {3, 10, 10}}));
    // Each pair is written in one direction only, so zone 2 having both 1 and 3 as neighbours
    // shows that links are entered both ways.
    folder.Put(LockedZoneLinks::kConnectionTable, samples::Connections({{1, 2}, {2, 3}, {3, 99}}));
    LockedZoneLinks links(folder.manager);
    // A failed Init leaves the object uninitialised but reusable: the same instance succeeds below
    // once the third table is in the folder.
    EXPECT_FALSE(links.Init());  // no version-limit table yet
    EXPECT_FALSE(links.IsInitialized());
    folder.Put(LockedZoneLinks::kVersionLimitTable, samples::VersionLimits({3}));
    ASSERT_TRUE(links.Init());
    EXPECT_EQ(*links.Neighbours(2), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(*links.Neighbours(3), std::vector<int32_t>{2});  // 99 is not a listed zone
    // Being named in a connection does not create a zone, so 99 gives null and not an empty list.
    EXPECT_EQ(links.Neighbours(99), nullptr);
    // LinkAt and PositionOf are opposite lookups over the zone rows: coordinates to zone id, and
    // zone id to coordinates.
    EXPECT_EQ(links.LinkAt(10, 10), 3);
    EXPECT_EQ(links.PositionOf(2), (std::pair<int32_t, int32_t>{10, 0}));
    EXPECT_TRUE(links.IsVersionLimited(3));
    EXPECT_FALSE(links.IsVersionLimited(2));
}

}  // namespace farm_indexes_test
}  // namespace
}  // namespace tables
