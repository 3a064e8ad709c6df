// The five farm table managers over their shared row index.

#include "home/tables/farm_row_index.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/log_console.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/tables/foundation_icon_manager.h"
#include "home/tables/object_size_info_manager.h"
#include "home/tables/wallpaper_style_manager.h"
#include "home/world_data/utility.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {
namespace farm_row_index_test {

using tables::testing::TableFolder;
namespace samples = tables::samples;

constexpr const char* kColon = "\xEF\xBC\x9A";  // the full-width colon of the log texts

// The added 121 makes the id differ from the plain packed one; lookups with ObjectIdOf(1) are
// still expected to reach config id 1.
uint64_t ObjectIdOf(uint32_t configId) { return Utility::PackConfigObjectIdToObjectId(configId) + 121; }

// Three folders give three situations: full holds the five tables, missing holds none, and
// noZeroRow holds a restriction table without a key 0. The managers are built before the
// constructor body writes the files, which works because a table is opened at the first lookup and
// not at construction.
struct Fixture {
    // Declared before the managers so that the folders are destroyed after them; each manager is
    // given its folder's table manager.
    TableFolder full, missing, noZeroRow;
    FMBuildManager build{full.manager};
    FmBuildRestrictionAttributesManager restriction{full.manager};
    FoundationIconManager icons{full.manager};
    ObjectSizeInfoManager sizes{full.manager};
    WallpaperStyleManager walls{full.manager};
    FMBuildManager buildMissing{missing.manager};
    ObjectSizeInfoManager sizesMissing{missing.manager};
    WallpaperStyleManager wallsMissing{missing.manager};
    FmBuildRestrictionAttributesManager restrictionNoZero{noZeroRow.manager};

    Fixture() {
        // Key 10 comes twice with different types, icons and counts, so a lookup shows which row
        // won. Row 1 stands first and so answers for unlisted keys, and row 12 has a path that
        // climbs out of its folder.
        full.Put(FMBuildManager::TableName, samples::FMBuilds({{1, "5", "Icons/Default", 2, 0},
                                                               {10, "5,17", "Icons/House", 0, 0},
                                                               {10, "9", "Icons/Late", 9, 0},
                                                               {12, std::nullopt, "../up", 1, 0}}));
        // Key 0 comes twice to tell the index from the default row. The index keeps row 0 (ground
        // 1), while the LastZeroKey rule moves the default on to row 2 (ground 3), so asking for 0
        // gives 1 and asking for 77 gives 3.
        full.Put(FmBuildRestrictionAttributesManager::TableName,
                 samples::Restrictions({{0, 1, true}, {5, 2, false}, {0, 3, false}}));
        full.Put(FoundationIconManager::TableName, samples::FoundationIcons({{1, "F1"}, {4, "F4"}}));
        // Row 7 has a one-number anchor, which is read as (5, 0).
        full.Put(ObjectSizeInfoManager::TableName,
                 samples::SizeInfos({{1, false, std::vector<int32_t>{2, 3}, 2}, {7, true, std::vector<int32_t>{5}, 0}}));
        full.Put(WallpaperStyleManager::TableName, samples::Wallpapers({{3, "Paper3"}, {3, "Dup"}}));
        // With no key 0 the default row stays null, so an unlisted id gets nothing.
        noZeroRow.Put(FmBuildRestrictionAttributesManager::TableName, samples::Restrictions({{5, 2, false}}));
    }
};

TEST(FarmTableManagers, DefaultRowsLookupsAndLogTexts) {
    // Capturing starts before the first lookup, since the texts checked at the end are written
    // while the tables load, and each table loads once per manager.
    engine::ScopedLogCapture log;
    Fixture f;
    struct Case {
        const char* what;
        std::function<bool()> holds;
    };
    // Each case is a named check run later by the loop, so a failure prints its description. The
    // lookups also cause the table loads whose log texts are compared afterwards, so the loop has
    // to run before that comparison.
    const Case cases[] = {
        {"a listed building", [&] { return f.build.GetAttributes(10)->Grade() == 0 && f.build.GetAttributes(10)->MaxCount() == 0; }},
        {"an unlisted building answers the first row",
         [&] { return f.build.GetAttributes(99)->ObjectID() == 1; }},
        {"the out form: false, but the first row filled",
         [&] {
             // Starting from null shows that the call itself filled row. For 99 the result is
             // false, as the key is not listed, yet row points at the first row.
             const Farm::FMBuild* row = nullptr;
             return !f.build.GetAttributes(99, row) && row != nullptr && row->ObjectID() == 1;
         }},
        {"the out form: true with the key's row",
         [&] {
             const Farm::FMBuild* row = nullptr;
             return f.build.GetAttributes(10, row) && tables::View(row->IconPath()) == "Icons/House";
         }},
        {"a repeated key keeps its first row", [&] { return tables::View(f.build.GetAttributes(10)->Type()) == "5,17"; }},
        {"icon path of an unlisted object: the first row's",
         [&] { return f.build.GetIconPathByObjectId(ObjectIdOf(99)) == "Icons/Default"; }},
        {"an unsafe icon path is refused", [&] { return !f.build.GetIconPathByObjectId(ObjectIdOf(12)); }},
        {"icon path without the file: empty", [&] { return f.buildMissing.GetIconPathByObjectId(ObjectIdOf(10)) == ""; }},
        {"no building table: none", [&] { return f.buildMissing.GetAttributes(1) == nullptr; }},
        {"restriction: 0 finds the first row of 0", [&] { return f.restriction.GetAttributes(0)->Ground() == 1; }},
        {"restriction: an unlisted id gets the last row of 0", [&] { return f.restriction.GetAttributes(77)->Ground() == 3; }},
        {"restriction: a listed id", [&] { return f.restriction.GetAttributes(5)->Ground() == 2; }},
        {"restriction without a row of 0: none", [&] { return f.restrictionNoZero.GetAttributes(77) == nullptr; }},
        {"icons: listed and the first row for others",
         [&] {
             return tables::View(f.icons.GetAttributes(4)->Path()) == "F4" &&
                    tables::View(f.icons.GetAttributes(9)->Path()) == "F1";
         }},
        {"sizes: a listed config id",
         [&] {
             // Row 1 was written as false, {2, 3}, 2, and reads back as no anchor use, the pair
             // (2, 3) and FourDirection. The second argument true says the id is already a config
             // id; false has it converted from an object id first.
             return !f.sizes.IsUseAnchor(1, true) && f.sizes.GetAnchor(1, true) == std::make_pair(2, 3) &&
                    f.sizes.GetFlipType(1, true) == ObjectFlipType::FourDirection;
         }},
        {"sizes: an object id is turned into its config id", [&] { return f.sizes.GetAnchor(ObjectIdOf(1), false) == std::make_pair(2, 3); }},
        {"sizes: a short anchor reads 0", [&] { return f.sizes.GetAnchor(7, true) == std::make_pair(5, 0); }},
        {"sizes: an unlisted id answers from the first row", [&] { return f.sizes.GetAnchor(99, true) == std::make_pair(2, 3); }},
        {"sizes without the file: the turning defaults",
         [&] {
             // With no table there is no first row to fall back on, so the manager answers with
             // fixed values instead.
             return f.sizesMissing.IsUseAnchor(1, true) && f.sizesMissing.GetAnchor(1, true) == std::make_pair(0, 0) &&
                    f.sizesMissing.GetFlipType(1, true) == ObjectFlipType::DoubleDirection;
         }},
        {"wallpapers: listed, first row of a repeated id",
         [&] { return tables::View(f.walls.GetWallpaperStyle(3)->AssetName()) == "Paper3"; }},
        {"wallpapers: an unlisted id gives none", [&] { return f.walls.GetWallpaperStyle(4) == nullptr; }},
        {"wallpapers: all data of a loaded table", [&] { return f.walls.GetAllData().Data()->size() == 2; }},
        {"wallpapers: all data without a table raises",
         [&] {
             // This lookup has already tried the load when GetAllData runs, so the raise is
             // checked on a manager whose table is known to be absent.
             f.wallsMissing.GetWallpaperStyle(1);
             try {
                 // A normal return falls through to false, and an exception of another type is not
                 // caught here, so just a std::logic_error passes the case.
                 f.wallsMissing.GetAllData();
             } catch (const std::logic_error&) {
                 return true;
             }
             return false;
         }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.what;

    // The first three texts report repeats with the key and the zero-based row: the second 10 is
    // the third building row, hence Index2, and the second 3 is the second wallpaper row, hence
    // Index1. The other three report tables that did not load; they have no space before the
    // colon, and their prefix can differ from the repeat text's.
    const std::string texts[] = {
        std::string("FMBuildManager LoadTable ") + kColon + "Farm/FMBuild.bytes Add10 to Index2 Failed!!!!",
        std::string("FmBuildRestrictionAttributesManager LoadTable ") + kColon +
            "Farm/FMBuildRestrictionAttributes.bytes Add0 to Index2 Failed!!!!",
        std::string("WallpaperStyleManager LoadTable ") + kColon + "Farm/WallpaperStyle.bytes Add3 to Index1 Failed!!!!",
        std::string("FmBuild LoadTable") + kColon + "Farm/FMBuild.bytes Failed!!!!",
        std::string("IsoObjectSizeInfo LoadTable") + kColon + "Farm/IsoObjectSizeInfo.bytes Failed!!!!",
        std::string("WallpaperStyleManager LoadTable") + kColon + "Farm/WallpaperStyle.bytes Failed!!!!",
    };
    for (const std::string& t : texts) EXPECT_TRUE(log.Contains(t)) << t;
}

TEST(FarmTableManagers, ATableIsLoadedOnceAndAnEmptyOneHasNoDefault) {
    TableFolder folder;
    FMBuildManager build(folder.manager);
    EXPECT_EQ(build.GetAttributes(1), nullptr);
    // A file that appears later is not read: the first load decided.
    folder.Put(FMBuildManager::TableName, samples::FMBuilds({{1, "5", "Icons/A", 1, 0}}));
    // The index marks itself as done before it opens the table, so a failed first load is final
    // for this manager. A manager built after the file exists does find the row.
    EXPECT_EQ(build.GetAttributes(1), nullptr);
    FMBuildManager fresh(folder.manager);
    EXPECT_EQ(fresh.GetAttributes(1)->ObjectID(), 1);
    fresh.Dispose();

    TableFolder empty;
    // A table without rows does load, but the indexing loop never runs, so the first-row default
    // stays null and the lookup gives none.
    empty.Put(FoundationIconManager::TableName, samples::FoundationIcons({}));
    FoundationIconManager icons(empty.manager);
    EXPECT_EQ(icons.GetAttributes(1), nullptr);
}

TEST(FarmTableManagers, CategoriesLimitsGroundRulesAndAssetPaths) {
    TableFolder folder;
    // Row 1 comes first and so supplies the limit for unlisted ids. Row 7 mixes good and bad
    // tokens in its Type text.
    folder.Put(FMBuildManager::TableName, samples::FMBuilds({{1, "5", "Icons/Default", 2, 0},
                                                            {10, "5,17", "Icons/House", 0, 0},
                                                            {11, "", std::nullopt, 3, 0},
                                                            {7, "5,,x17, 9,99999999999", std::nullopt, 0, 0}}));
    folder.Put(FmBuildRestrictionAttributesManager::TableName,
               samples::Restrictions({{5, 1, false}, {0, 2, true}, {5, 0, true}}));
    folder.Put(FoundationIconManager::TableName, samples::FoundationIcons({{1, "Foundation/One"}, {2, ""}, {3, "C:/x"}}));
    folder.Put(WallpaperStyleManager::TableName, samples::Wallpapers({{1, "Brick"}, {2, "..\\x"}}));
    engine::ScopedLogCapture log;

    FMBuildManager build(folder.manager);
    EXPECT_EQ(FMBuildManager::Types(*build.GetAttributes(10)), (std::vector<int32_t>{5, 17}));
    EXPECT_TRUE(FMBuildManager::IsStorageHouse(*build.GetAttributes(10)));
    EXPECT_EQ(FMBuildManager::Types(*build.GetAttributes(11)), std::vector<int32_t>{3});
    EXPECT_FALSE(FMBuildManager::IsStorageHouse(*build.GetAttributes(11)));
    // Of "5,,x17, 9,99999999999" just 5 and 9 remain: the empty token, the one that is not a
    // number and the one too large for int32_t are dropped, and the space before 9 does no harm.
    EXPECT_EQ(FMBuildManager::Types(*build.GetAttributes(7)), (std::vector<int32_t>{5, 9}));
    EXPECT_TRUE(log.Contains("Farm/FMBuild.bytes: row 7: Type token \"x17\" is not a number"));
    EXPECT_FALSE(build.CanAddMore(10, 0));  // MaxCount 0: never placed
    // The second argument is the count already placed: with a MaxCount of 3, two leave room for
    // one more and three do not.
    EXPECT_TRUE(build.CanAddMore(11, 2));
    EXPECT_FALSE(build.CanAddMore(11, 3));
    EXPECT_TRUE(build.CanAddMore(99, 1));  // the first row's MaxCount 2
    EXPECT_FALSE(build.CanAddMore(99, 2));

    // Of the values tried, 1 means water, 2 and 11110 mean ground, and the others, the negative
    // one included, put no limit on the surface.
    struct Ground {
        int32_t ground;
        SupportSurfaceType surface;
    } grounds[] = {{1, SupportSurfaceType::OnlyWater}, {2, SupportSurfaceType::OnlyGround},
                   {11110, SupportSurfaceType::OnlyGround}, {0, SupportSurfaceType::Any},
                   {11111, SupportSurfaceType::Any}, {-5, SupportSurfaceType::Any}};
    for (const Ground& g : grounds) EXPECT_EQ(GetSupportSurfaceType(g.ground), g.surface) << g.ground;
    FmBuildRestrictionAttributesManager restriction(folder.manager);
    // Key 5 is listed twice and its first row (ground 1, no road) wins; the later one (ground 0,
    // road allowed) would have given Any and true.
    EXPECT_EQ(restriction.Surface(5), SupportSurfaceType::OnlyWater);
    EXPECT_FALSE(restriction.AllowsRoad(5));
    EXPECT_EQ(restriction.Surface(6), SupportSurfaceType::OnlyGround);  // the ObjectID 0 row
    EXPECT_TRUE(restriction.AllowsRoad(6));
    // Without a restriction table nothing is restricted: any surface is accepted and roads are
    // allowed.
    TableFolder bare;
    FmBuildRestrictionAttributesManager none(bare.manager);
    EXPECT_EQ(none.Surface(6), SupportSurfaceType::Any);
    EXPECT_TRUE(none.AllowsRoad(6));

    FoundationIconManager icons(folder.manager);
    EXPECT_EQ(icons.GetPath(0), "Foundation/One");  // 0 stands for 1
    EXPECT_EQ(icons.GetPath(2), std::nullopt);      // the shared material
    // The stored path "C:/x" names a drive, so it is refused although the row exists.
    EXPECT_EQ(icons.GetPath(3), std::nullopt);
    // GetAttributes answers an unlisted id with the first row, but GetPath gives none, so a wrong
    // id does not show another foundation's icon.
    EXPECT_EQ(icons.GetPath(4), std::nullopt);

    WallpaperStyleManager walls(folder.manager);
    // The row holds just the name "Brick"; the manager adds the folder and the .mat ending.
    EXPECT_EQ(walls.MaterialPath(1), "Assets/AX/WH/Mnw_01/Brick.mat");
    EXPECT_EQ(walls.MaterialPath(2), std::nullopt);
    EXPECT_EQ(walls.MaterialPath(3), std::nullopt);
    EXPECT_TRUE(log.Contains("Farm/WallpaperStyle.bytes: row 2: AssetName contains a backslash"));
}

TEST(FarmTableManagers, ADamagedFileCountsAsMissing) {
    using samples::Fault;
    // valid holds the intact bytes, marker a text inside them for the String fault to find, and
    // read a lookup of key 1 that tells whether a row came back. Each read builds a new table
    // manager, because one manager loads its table once and would keep its first outcome.
    struct File {
        const char* table;
        std::vector<uint8_t> valid;
        std::string marker;
        std::function<bool(config::FlatbufferObjManager&)> read;
    };
    const File files[] = {
        {FMBuildManager::TableName, samples::FMBuilds({{1, "5", "Icons/MARK", 1, 0}}), "Icons/MARK",
         [](config::FlatbufferObjManager& m) { return FMBuildManager(m).GetAttributes(1) != nullptr; }},
        {FmBuildRestrictionAttributesManager::TableName, samples::Restrictions({{1, 1, true}}), "",
         [](config::FlatbufferObjManager& m) { return FmBuildRestrictionAttributesManager(m).GetAttributes(1) != nullptr; }},
        {FoundationIconManager::TableName, samples::FoundationIcons({{1, "MARK"}}), "MARK",
         [](config::FlatbufferObjManager& m) { return FoundationIconManager(m).GetAttributes(1) != nullptr; }},
        {ObjectSizeInfoManager::TableName, samples::SizeInfos({{1, true, std::vector<int32_t>{1, 2}, 1}}), "",
         [](config::FlatbufferObjManager& m) { return ObjectSizeInfoManager(m).GetAttributes(1) != nullptr; }},
        {WallpaperStyleManager::TableName, samples::Wallpapers({{1, "MARK"}}), "MARK",
         [](config::FlatbufferObjManager& m) { return WallpaperStyleManager(m).GetWallpaperStyle(1) != nullptr; }},
    };
    for (const File& f : files) {
        TableFolder folder;
        folder.Put(f.table, f.valid);
        {
            // The intact file is read first as a control: if key 1 were not found here, a null
            // after the damage would prove nothing. That is why this is an ASSERT, which ends the
            // test.
            config::FlatbufferObjManager whole;
            whole.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(folder.root()));
            ASSERT_TRUE(f.read(whole)) << f.table;
        }
        for (Fault fault : {Fault::Empty, Fault::ThreeBytes, Fault::Root, Fault::VTable, Fault::Vector, Fault::String}) {
            // This fault is placed by means of the marker, so a table listed without one is
            // skipped.
            if (fault == Fault::String && f.marker.empty()) continue;
            // A new object manager for each fault keeps a table loaded earlier from answering in
            // place of the damaged file.
            config::FlatbufferObjManager m;
            m.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(folder.root()));
            // Damage starts from the intact bytes each time, so faults do not add up, and the file
            // is replaced before read opens it.
            folder.Put(f.table, samples::Damage(f.valid, fault, f.marker));
            // A capture for each round keeps the failure text of an earlier fault from satisfying
            // the check below.
            engine::ScopedLogCapture log;
            EXPECT_FALSE(f.read(m)) << f.table << " fault " << static_cast<int>(fault);
            EXPECT_TRUE(log.Contains(std::string("Load NativeBinaryAsset: ") + f.table + " failed")) << f.table;
        }
    }
}

}  // namespace farm_row_index_test
}  // namespace
}  // namespace home
