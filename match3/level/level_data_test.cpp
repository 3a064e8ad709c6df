// Reading a level file into a record: fix-ups, used rectangle, data managers,
// lookups, Reset, and the load errors.

#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <map>

#include "engine/log_console.h"
#include "match3/core/item_type.h"
#include "match3/level/level_data.h"
#include "match3/level/level_test_fixture.h"

namespace {
namespace level_data_test {

using namespace level_fixture;

// The parentheses of the call keep the commas of a braced list together, so V({0, 10}) can stand
// as one argument of EXPECT_EQ. A bare {0, 10} would be split by the preprocessor. It also fixes
// the element type to int32_t, so the comparison with the record's vectors compiles.
std::vector<int32_t> V(std::initializer_list<int32_t> v) { return v; }

// getItemDatas and the keys of itemDataDic are plain integers, so an ItemType has to be cast
// before it can be used for a lookup or compared with a key.
int Key(ItemType t) { return static_cast<int>(t); }

// A level whose map covers rows r0..r1 and columns c0..c1.
std::string MapLevel(int r0, int r1, int c0, int c1, Fields extra = {}) {
    // Both bounds are inclusive: MapLevel(8, 8, 0, 11) fills exactly the last row of the 9 by 12
    // grid. Cells outside the rectangle are 0, which means no map cell.
    extra.insert(extra.begin(), {"Map", Grid(9, 12, [=](int r, int c) {
                                     return r >= r0 && r <= r1 && c >= c0 && c <= c1 ? 1 : 0;
                                 })});
    return Level(extra);
}

// The weights are filled from the main drops only when the file has exactly seven entries and all
// of them are 0. One nonzero entry, as in [5, 5, 5, 0, 0, 0, 0], keeps the file's own numbers.
TEST(LevelDataRead, StartColorWeightsFixUps) {
    // The ids pick the slot. Ids 2 to 7 go to slots 0 to 5 and id 23 to slot 6, so these drops
    // give {0, 10, 0, 20, 0, 0, 4}, and id 30 has no slot and is ignored. The later cases show
    // that id 1 is ignored too, that a repeated id keeps its last number (9, not 1) and that a
    // negative number is taken over unchanged.
    const std::string drops = R"([{"Id": 3, "Num": 10}, {"Id": 5, "Num": 20}, {"Id": 23, "Num": 4}, {"Id": 30, "Num": 7}])";
    struct Case {
        const char* weights;
        std::string mainDrops;
        std::vector<int32_t> expected;
    } cases[] = {
        {"[0, 0, 0, 0, 0, 0, 0]", drops, V({0, 10, 0, 20, 0, 0, 4})},
        {"[5, 5, 5, 0, 0, 0, 0]", drops, V({5, 5, 5, 0, 0, 0, 0})},
        // Not seven entries: no fill; missing slots read 0, extra ones are dropped.
        {"[0, 0, 0, 0, 0, 0]", drops, V({0, 0, 0, 0, 0, 0, 0})},
        {"[]", drops, V({0, 0, 0, 0, 0, 0, 0})},
        {"[3]", drops, V({3, 0, 0, 0, 0, 0, 0})},
        {"[1, 2, 3, 4, 5, 6, 7, 8, 9]", drops, V({1, 2, 3, 4, 5, 6, 7})},
        {"[0, 0, 0, 0, 0, 0, 0]", R"([{"Id": 4, "Num": 1}, {"Id": 4, "Num": 9}])", V({0, 0, 9, 0, 0, 0, 0})},
        {"[0, 0, 0, 0, 0, 0, 0]", R"([{"Id": 2, "Num": -3}, {"Id": 7, "Num": 6}, {"Id": 1, "Num": 8}])",
         V({-3, 0, 0, 0, 0, 6, 0})},
    };
    // The capture must exist before the first read, because the message checked after the loop is
    // logged while the six-entry case is being read.
    engine::ScopedLogCapture log;
    for (const Case& c : cases) {
        auto d = Read(Level({{"StartColorWeights", c.weights}, {"MainDropWeights", c.mainDrops}}));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->startColorWeights, c.expected) << c.weights << " " << c.mainDrops;
    }
    // A wrong length is reported in the log but does not fail the load; the record still gets
    // seven slots.
    EXPECT_TRUE(log.Contains("StartColorWeights has 6 entries, read as 7"));
}

// IsHard overrides the file's LevelType with 6, whatever number was there, and type 6 is what
// isBonusCoinLevel answers true for. With IsHard false or left out the type passes through
// unchanged, even a negative one such as -7.
TEST(LevelDataRead, ScalarFixUps) {
    struct Case {
        Fields fields;
        int levelType;
        bool bonusCoin;
    } cases[] = {
        {{{"IsHard", "true"}, {"LevelType", "2"}}, 6, true},
        {{{"IsHard", "true"}, {"LevelType", "1"}}, 6, true},
        {{{"IsHard", "false"}, {"LevelType", "1"}}, 1, false},
        {{{"LevelType", "6"}}, 6, true},
        {{{"LevelType", "-7"}}, -7, false},
    };
    for (const Case& c : cases) {
        auto d = Read(Level(c.fields));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->levelType, c.levelType);
        EXPECT_EQ(d->isBonusCoinLevel(), c.bonusCoin);
    }
    // The file's number has no effect for these inputs: 0, 999, 250 and -1 all read back as 400.
    for (const char* energy : {"0", "999", "250", "-1"}) {
        auto d = Read(Level({{"WBTotalEnergy", energy}}));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->wBTotalEnergy, 400) << energy;
    }
    // Negative numbers are included so that a reader that lost the sign would show up. Unlike
    // StartColorWeights, the one-entry ColorChances is not padded: [7] stays one entry long.
    auto d = Read(Level({{"LevelId", "1234567"}, {"Seed", "-5"}, {"Steps", "25"}, {"Rows", "9"}, {"Cols", "9"},
                         {"GameMode", "3"}, {"ColorCount", "5"}, {"ExcludeColors", "[2, -1]"},
                         {"ColorChances", "[7]"}, {"ProduceIceBulletLevel", "-2"}, {"RandomDiamondNum", "4"}}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->levelId, 1234567);
    EXPECT_EQ(d->seed, -5);
    // Seed and steps each have a second, original copy that starts equal to the value read, while
    // the working copy may change during play.
    EXPECT_EQ(d->originalSeed, -5);
    EXPECT_EQ(d->steps, 25);
    EXPECT_EQ(d->originalSteps, 25);
    EXPECT_EQ(d->rows, 9);
    EXPECT_EQ(d->cols, 9);
    EXPECT_EQ(d->gameMode, 3);
    EXPECT_EQ(d->colorCount, 5);
    EXPECT_EQ(d->excludeColors, V({2, -1}));
    EXPECT_EQ(d->colorChances, V({7}));
    EXPECT_EQ(d->produceIceBulletLevel, -2);
    EXPECT_EQ(d->randomDiamondNum, 4);
}

TEST(LevelDataRead, MinimalFileReadsEmpty) {
    // Only the required vectors, with full grids; CakeCup, ProduceItems, NewCage,
    // Balloons and PlasticBubble are never read.
    const Fields grids = {{"Map", FullGrid(1)}, {"Item", FullGrid(1)}, {"Stack", FullGrid(0)}};
    // Starting from a copy of the same grids means that the two files differ in the five added
    // fields and nothing else, so a difference between the records can only come from those
    // fields.
    Fields unread = grids;
    // Each field gets real content here. Empty vectors could be read without leaving a trace, and
    // the comparison below would then prove nothing.
    unread.insert(unread.end(), {{"CakeCup", R"([{"Id": 1, "Row": 1, "Col": 1}])"},
                                 {"ProduceItems", "[1, 2]"},
                                 {"NewCage", R"([{"Id": 3}])"},
                                 {"Balloons", R"([{"Id": 1, "Row": 2, "Col": 2, "Color": 3}])"},
                                 {"PlasticBubble", R"([{"Id": 1, "Path": [{"Row": 1, "Col": 1}]}])"}});
    auto plain = Read(Level(grids));
    auto withUnread = Read(Level(unread));
    ASSERT_TRUE(plain && withUnread);
    EXPECT_EQ(Describe(*plain), Describe(*withUnread));
    const LevelData& d = *plain;
    // Scalars that the file leaves out read as 0, and absent vectors as empty containers.
    EXPECT_EQ(d.levelId, 0);
    EXPECT_EQ(d.steps, 0);
    EXPECT_EQ(d.levelType, 0);
    EXPECT_TRUE(d.targets.empty() && d.produce.empty() && d.portal.empty() && d.conveyor.empty());
    EXPECT_TRUE(d.generatorGroups.empty() && d.mainDropWeights.empty() && d.curtains.empty());
    EXPECT_TRUE(d.hBorder.empty() && d.vBorder.empty() && d.canCageStack.empty());
    EXPECT_FALSE(d.CropperItemDatas.has_value());
    EXPECT_TRUE(d.itemDataDic.empty());
    // A lookup on a grid that the file does not have answers 0 instead of indexing into an empty
    // vector. Lookups that return a record answer null, except getRandEffectData, which falls back
    // to the shared default object, so its result can be used directly here.
    EXPECT_EQ(d.getHBorderDataId(0, 0), 0);
    EXPECT_EQ(d.getCanCageStackDataId(3, 3), 0);
    EXPECT_EQ(d.getProduceData(0, 0), nullptr);
    EXPECT_EQ(d.getRandEffectData(4, 4), &LevelData::RandEffect::defaultRandEffect);
}

TEST(LevelDataRead, GridsSignExtendAndCoverTheBoard) {
    // Item is one row and one column larger than the board, which is allowed; only too small a
    // grid is refused. HBorder has one row more than the board and VBorder one column more,
    // because nine rows of cells have ten horizontal edges and twelve columns have thirteen
    // vertical ones.
    auto d = Read(Level({{"Rows", "9"}, {"Cols", "12"},
                         {"Map", Grid(9, 12, [](int r, int c) { return r == 2 && c == 3 ? -1 : 1; })},
                         {"Item", Grid(10, 13, [](int r, int c) { return r * 100 + c - 50; })},
                         {"HBorder", Grid(10, 12, [](int r, int c) { return r == 0 && c == 0 ? 5 : 0; })},
                         {"VBorder", Grid(9, 13, [](int r, int c) { return r == 8 && c == 12 ? 2 : 0; })}}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getMapDataId(2, 3), -1);
    // A map cell exists when its entry is nonzero, not when it is positive, so -1 counts as a
    // cell.
    EXPECT_TRUE(d->isMapExist(2, 3));
    // The entry is r * 100 + c - 50, so (0, 0) holds -50 and (9, 12) holds 862. The first checks
    // the sign, the second that the extra row and column were not cut off.
    EXPECT_EQ(d->getItemDataId(0, 0), -50);
    EXPECT_EQ(d->getItemDataId(9, 12), 912 - 50);  // rows and columns beyond the board are kept
    EXPECT_EQ(d->getHBorderDataId(0, 0), 5);
    EXPECT_EQ(d->getVBorderDataId(8, 12), 2);
    // Positions outside the grid, whether negative or past the end, read as 0, so a caller may
    // probe neighbours of edge cells without checking the range first.
    EXPECT_EQ(d->getItemDataId(-1, 0), 0);
    EXPECT_EQ(d->getItemDataId(0, 99), 0);
}

// The rectangle is the smallest one around all nonzero map cells, with inclusive bounds. A level
// without any map cell, or without a Map at all, does not give an empty rectangle: both ends fall
// on the last row and column, 8 and 11. Code that loops from minRow to maxRow therefore still
// visits one cell there.
TEST(LevelDataRead, UsedRectangle) {
    struct Case {
        std::string json;
        int minRow, maxRow, minCol, maxCol;
    } cases[] = {
        {MapLevel(3, 5, 2, 9), 3, 5, 2, 9},
        {MapLevel(8, 8, 0, 11), 8, 8, 0, 11},
        {MapLevel(0, 0, 11, 11), 0, 0, 11, 11},
        {MapLevel(0, 8, 0, 11), 0, 8, 0, 11},
        {Level({}), 8, 8, 11, 11},
        {Level({{"Map", FullGrid(0)}}), 8, 8, 11, 11},
        {Level({{"Map", Grid(9, 12, [](int r, int c) { return r == 4 && c == 6 ? -1 : 0; })}}), 4, 4, 6, 6},
    };
    for (const Case& c : cases) {
        auto d = Read(c.json);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->minRow, c.minRow);
        EXPECT_EQ(d->maxRow, c.maxRow);
        EXPECT_EQ(d->minCol, c.minCol);
        EXPECT_EQ(d->maxCol, c.maxCol);
    }
}

TEST(LevelDataRead, DataManagerLists) {
    // The repeated and uneven ids (7, 7, 9 and 5, 5) make the renumbering in the data managers
    // visible, while the record lists must keep the ids from the file. Some records carry an id
    // that their kind does not file, such as the DirPath record with id 2.
    auto d = Read(Level({
        {"Cat", R"([{"Id": 7, "Row": 1, "Col": 1}, {"Id": 7, "Row": 2, "Col": 2, "Path": [{"Row": 2, "Col": 3}]},
                    {"Id": 9, "Row": 3, "Col": 3}])"},
        {"DirPath", R"([{"Id": 1, "Row": 1, "Direction": 2}, {"Id": 2, "Row": 2}, {"Id": 1, "Row": 3}])"},
        {"RainbowTube", R"([{"Id": 2}])"},
        {"Conveyor", R"([{"Id": 5, "Row": 4, "HeadDirection": 1}, {"Id": 5, "Row": 5}])"},
        {"PotStand", R"([{"Id": 1, "InitState": 1}, {"Id": 3}])"},
    }));
    ASSERT_TRUE(d);
    const auto* cat = d->getItemDatas(Key(ItemType::Cat));
    ASSERT_TRUE(cat);
    ASSERT_EQ(cat->size(), 3u);
    // Data manager ids are handed out by position and start at 1, so the file's 7, 7, 9 becomes 1,
    // 2, 3. This makes them unique even when the file repeats an id.
    EXPECT_EQ((*cat)[0]->id, 1);
    EXPECT_EQ((*cat)[1]->id, 2);
    EXPECT_EQ((*cat)[2]->id, 3);
    EXPECT_EQ(Cells(*(*cat)[1]->path), "(2,3)");
    const itemData& first = *(*cat)[0];
    // Applied to a reference to a polymorphic object, typeid gives the dynamic type. Cats must be
    // filed as plain itemData, not as a derived record.
    EXPECT_EQ(typeid(first), typeid(itemData));
    ASSERT_EQ(d->cats.size(), 3u);
    EXPECT_EQ(d->cats[0].id, 7);
    EXPECT_EQ(d->cats[1].id, 7);
    EXPECT_EQ(d->cats[2].id, 9);

    // DirPath records with id 1 are filed under HardBlanket. The one with id 2 is skipped, so the
    // rows are 1 and 3, and numbering stays without a gap because only filed records are counted.
    const auto* blanket = d->getItemDatas(Key(ItemType::HardBlanket));
    ASSERT_TRUE(blanket);
    ASSERT_EQ(blanket->size(), 2u);
    EXPECT_EQ((*blanket)[0]->id, 1);
    EXPECT_EQ((*blanket)[0]->row, 1);
    EXPECT_EQ((*blanket)[1]->row, 3);
    // A dynamic_cast to a reference throws std::bad_cast on the wrong type, so this line also
    // checks that the list holds the derived record with its direction.
    EXPECT_EQ(dynamic_cast<const LevelData::DirPathItemData&>(*(*blanket)[0]).direction, 2);
    // A kind whose records were all skipped has no list at all, so the lookup gives null and not
    // an empty list.
    EXPECT_EQ(d->getItemDatas(Key(ItemType::RainbowTube)), nullptr);

    const auto* conveyors = d->getItemDatas(Key(ItemType::ConveyorMap));
    ASSERT_TRUE(conveyors);
    EXPECT_EQ((*conveyors)[0]->id, 1);
    EXPECT_EQ((*conveyors)[1]->id, 2);
    // The record list and the data manager hold separate records.
    EXPECT_EQ(d->conveyor[0].id, 5);
    // The cast to the base brings both pointers to the same type before they are compared. Since
    // the objects are distinct, a change made through the list does not reach the conveyor vector,
    // and the other way round.
    EXPECT_NE(static_cast<const itemData*>(&d->conveyor[0]), (*conveyors)[0].get());
    EXPECT_EQ(dynamic_cast<const LevelData::ConveyorItemData&>(*(*conveyors)[0]).headDirection, 1);

    const auto* stands = d->getItemDatas(Key(ItemType::PotStand));
    ASSERT_TRUE(stands);
    // The PotStand record with id 3 is not filed, which leaves just the one with id 1.
    ASSERT_EQ(stands->size(), 1u);
    EXPECT_EQ(dynamic_cast<const LevelData::PotStandItemData&>(*(*stands)[0]).initState, 1);

    // Filing order: list kinds first, then the plain path kinds.
    std::vector<int> keys;
    // Iterating the dictionary must give the order of filing. Cat comes last although it is the
    // first field of the level above, so the order comes from the reader and not from the file's
    // text.
    for (const auto& [key, list] : d->itemDataDic) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{Key(ItemType::ConveyorMap), Key(ItemType::HardBlanket),
                                      Key(ItemType::PotStand), Key(ItemType::Cat)}));
}

TEST(LevelDataRead, DataManagerCellSets) {
    // The hole at (8, 11) is there for the ice record on that cell: a record on a cell without map
    // must not reach a cell set.
    auto map = Grid(9, 12, [](int r, int c) { return r == 8 && c == 11 ? 0 : 1; });
    // The eighteen ids are laid out row by row from (0, 0): the first twelve fill row 0 and the
    // other six cover (1, 0) to (1, 5). Id 161 at index 12 therefore lies on (1, 0), and 308 at
    // index 16 on (1, 4). Id 33 at (1, 3) belongs to no set checked here, so ColorPalette must
    // skip from (1, 2) to (1, 4). The rest of the grid is 1.
    auto items = Grid(9, 12, [](int r, int c) {
        const int v[] = {32, 97, 116, 117, 54, 55, 110, 113, 114, 115, 145, 147, 161, 307, 314, 33, 308, 0};
        const int i = r * 12 + c;
        return i < 18 ? v[i] : 1;
    });
    // The ice records with id 4 are listed as (2, 5) and then (0, 0), yet the set must come out as
    // (0,0)(2,5), which shows that cells are gathered in board order, not file order. Ice id 7 and
    // cloud id 1 are filed under no kind, and the two records on (1, 1) must give that cell only
    // once.
    auto d = Read(Level({
        {"Map", map},
        {"Item", items},
        {"Ice", R"([{"Id": 4, "Row": 2, "Col": 5}, {"Id": 4, "Row": 0, "Col": 0}, {"Id": 4, "Row": 8, "Col": 11},
                    {"Id": 2, "Row": 1, "Col": 1}, {"Id": 5, "Row": 3, "Col": 3}, {"Id": 6, "Row": 4, "Col": 4},
                    {"Id": 7, "Row": 5, "Col": 5}, {"Id": 3, "Row": 1, "Col": 1}])"},
        {"Cloud", R"([{"Id": 5, "Row": 6, "Col": 0}, {"Id": 1, "Row": 6, "Col": 1}, {"Id": 6, "Row": 6, "Col": 2}])"},
        {"Dig", R"([{"Id": 0, "Row": 7, "Col": 7}])"},
    }));
    ASSERT_TRUE(d);
    // A cell set is one entry with id 0 whose cells are in dynamicPath, while path stays unset.
    // The checks inside are EXPECT and not ASSERT because a fatal gtest assertion can only be used
    // in a function that returns void.
    auto path = [&](ItemType t) -> std::string {
        const auto* list = d->getItemDatas(Key(t));
        if (list == nullptr) return "none";
        EXPECT_EQ(list->size(), 1u);
        const itemData& e = *list->front();
        EXPECT_EQ(e.id, 0);
        EXPECT_FALSE(e.path.has_value());
        return Cells(*e.dynamicPath);
    };
    // (8, 11) has no map cell: its ice record is filed nowhere.
    EXPECT_EQ(path(ItemType::WaterMap), "(0,0)(2,5)");
    EXPECT_EQ(path(ItemType::GrassMap), "(1,1)");
    EXPECT_EQ(path(ItemType::PicnicBlanketMap), "(3,3)");
    EXPECT_EQ(path(ItemType::Field), "(4,4)");
    EXPECT_EQ(path(ItemType::IronNetwork), "(6,0)(6,2)");
    EXPECT_EQ(path(ItemType::MailerMap), "(7,7)");
    EXPECT_EQ(path(ItemType::Jam), "(0,0)(0,1)(0,2)(0,3)");
    EXPECT_EQ(path(ItemType::StreetLamp), "(0,4)(0,5)");
    EXPECT_EQ(path(ItemType::Cropper), "(0,6)(0,7)");
    EXPECT_EQ(path(ItemType::StreetLampNew), "(0,8)(0,9)");
    EXPECT_EQ(path(ItemType::JamBox), "(0,10)(0,11)");
    EXPECT_EQ(path(ItemType::CupBoard), "(1,0)");
    EXPECT_EQ(path(ItemType::ColorPalette), "(1,1)(1,2)(1,4)");
    std::vector<int> keys;
    for (const auto& [key, list] : d->itemDataDic) keys.push_back(key);
    // Keys in the order the scans first meet them.
    EXPECT_EQ(keys, (std::vector<int>{Key(ItemType::WaterMap), Key(ItemType::GrassMap),
                                      Key(ItemType::PicnicBlanketMap), Key(ItemType::Field),
                                      Key(ItemType::IronNetwork), Key(ItemType::MailerMap), Key(ItemType::Jam),
                                      Key(ItemType::StreetLamp), Key(ItemType::Cropper),
                                      Key(ItemType::StreetLampNew), Key(ItemType::JamBox), Key(ItemType::CupBoard),
                                      Key(ItemType::ColorPalette)}));
    // No croppers and no conveyors: none at all, not empty.
    EXPECT_FALSE(d->CropperItemDatas.has_value());
    EXPECT_EQ(d->getItemDatas(Key(ItemType::ConveyorMap)), nullptr);
}

TEST(LevelDataRead, DataManagerCellSetsMatchTheCellLookups) {
    // Many records per layer, with repeats on one cell (the first decides),
    // cells off the map and outside the grids.
    std::string ice = "[", cloud = "[", dig = "[";
    // The multipliers spread the records over rows -1 to 9 and columns -1 to 12, so some fall
    // outside the grid on either side. Records 1 and 38 both land on (6, 4) with ice ids 2 and 4;
    // the first decides, so the cell belongs to GrassMap and not to WaterMap.
    for (int i = 0; i < 60; ++i) {
        // Record i and i + 37 share a cell and differ in kind.
        const int r = (i % 37 * 7) % 11 - 1, c = (i % 37 * 5) % 14 - 1;
        ice += (i ? ", " : "") + std::string("{\"Id\": ") + std::to_string(1 + i % 7) + ", \"Row\": " +
               std::to_string(r) + ", \"Col\": " + std::to_string(c) + "}";
        // Row and column trade places here, which gives the clouds other cells than the ice. In
        // C++ -1 % 9 is -1, so a negative row stays off the board instead of wrapping round to row
        // 8.
        cloud += (i ? ", " : "") + std::string("{\"Id\": ") + std::to_string(4 + i % 3) + ", \"Row\": " +
                 std::to_string(c % 9) + ", \"Col\": " + std::to_string(r + 1) + "}";
        if (i % 3 == 0) {
            // Testing i for the comma still works with two thirds of the records left out, because
            // record 0 is one of those kept and is the only one without a comma.
            dig += (i ? ", " : "") + std::string("{\"Row\": ") + std::to_string(r) + ", \"Col\": " +
                   std::to_string(c) + "}";
        }
    }
    auto d = Read(Level({{"Map", Grid(9, 12, [](int r, int c) { return (r + 2 * c) % 5 == 0 ? 0 : 1; })},
                         {"Ice", ice + "]"},
                         {"Cloud", cloud + "]"},
                         {"Dig", dig + "]"}}));
    ASSERT_TRUE(d);
    // The expected sets are rebuilt from the single-cell lookups, scanning row by row. The order
    // of the scan matters, since the cells are compared as one joined string.
    std::map<int, std::string> expected;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 12; ++c) {
            if (!d->isMapExist(r, c)) continue;
            const std::string cell = "(" + std::to_string(r) + "," + std::to_string(c) + ")";
            if (const auto* i = d->getIceData(r, c)) {
                // Ice ids 1 to 3 share one kind, 4, 5 and 6 have one each, and 7 has none. This
                // repeats the reader's own mapping, so a new ice id that gets filed has to be
                // added here as well.
                const ItemType t = i->id <= 3 ? ItemType::GrassMap
                                   : i->id == 4 ? ItemType::WaterMap
                                   : i->id == 5 ? ItemType::PicnicBlanketMap
                                   : i->id == 6 ? ItemType::Field
                                                : ItemType::None;
                if (t != ItemType::None) expected[Key(t)] += cell;
            }
            if (const auto* k = d->getCloudData(r, c); k != nullptr && (k->id == 5 || k->id == 6)) {
                expected[Key(ItemType::IronNetwork)] += cell;
            }
            if (d->getDigData(r, c) != nullptr) expected[Key(ItemType::MailerMap)] += cell;
        }
    }
    // Four ice kinds, one cloud kind and one dig kind make six. Without this check, a generator
    // that no longer reached some kind would let the loop below pass while testing less.
    ASSERT_EQ(expected.size(), 6u);
    for (const auto& [key, cells] : expected) {
        const auto* list = d->getItemDatas(key);
        ASSERT_NE(list, nullptr) << key;
        EXPECT_EQ(Cells(*list->front()->dynamicPath), cells) << key;
    }
}

TEST(LevelDataRead, CellLookups) {
    // Several records here repeat a key on purpose: two portals start on (2, 2) and two balloon
    // groups have id 3. In both cases the lookup must give the first one.
    auto d = Read(Level({
        {"Map", Grid(9, 12, [](int r, int c) { return r == 0 ? (c == 1 ? 1 : c == 2 ? -1 : 0) : 1; })},
        {"Portal", R"([{"Id": 1, "Row": 2, "Col": 2, "ExitRow": 5, "ExitCol": 5},
                       {"Id": 2, "Row": 2, "Col": 2, "ExitRow": 6, "ExitCol": 6}])"},
        {"Curtain", R"([{"Id": 9, "Row": 0, "Col": 0}, {"Id": 9, "Row": 7, "Col": 7},
                        {"Id": 9, "Row": 2, "Col": 3, "Path": [{"Row": 2, "Col": 3}, {"Row": 4, "Col": 5}]}])"},
        {"Reel", R"([{"Id": 1, "Row": 0, "Col": 0, "Path": [{"Row": 3, "Col": 1}, {"Row": 4, "Col": 1}]}])"},
        {"ProduceNewBalloonGroups", R"([{"Id": 3, "NumberRule": {"MaxOnBoard": 2}}, {"Id": 3}])"},
        {"Steps", "25"},
        {"Seed", "77"},
        {"Item", FullGrid(1)},
    }));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isMapExist(0, 0));
    EXPECT_TRUE(d->isMapExist(0, 1));
    EXPECT_TRUE(d->isMapExist(0, 2));
    ASSERT_TRUE(d->getPortalData(2, 2));
    EXPECT_EQ(d->getPortalData(2, 2)->exitRow, 5);
    // Portals are found by the cell they start from. (5, 5) is only an exit, so it gives null.
    EXPECT_EQ(d->getPortalData(5, 5), nullptr);

    const LevelData::RandEffect* a = d->getRandEffectData(1, 1);
    // Cells without an effect of their own get the same shared object, not a copy each, so writing
    // through one pointer would change the effect for the others too.
    EXPECT_EQ(a, d->getRandEffectData(3, 4));
    EXPECT_EQ(a->four + a->lineCol + a->lineRow + a->bomb + a->five, 5);
    EXPECT_EQ(a->total, 5);

    // The lookup writes the record's zero-based index into its id: the third curtain came in as 9
    // and is now 2. The second still reads 9 below because it has not been looked up yet, so the
    // order of these lines matters.
    LevelData::CurtainItemData* third = d->getCurtainData(2, 3);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->id, 2);
    EXPECT_EQ(d->curtains[2].id, 2);
    EXPECT_EQ(d->curtains[1].id, 9);
    EXPECT_EQ(d->getCurtainData(7, 7)->id, 1);
    // getCurtainData matches only the curtain's own cell. (4, 5) is on the path of the third
    // curtain, but that does not count for this lookup.
    EXPECT_EQ(d->getCurtainData(4, 5), nullptr);
    // hasCurtain takes the path as the corners of a rectangle. (2, 3) and (4, 5) cover rows 2 to 4
    // and columns 3 to 5, so (3, 4) is covered although no record names it, while (5, 5) and (4,
    // 6) lie just outside. A curtain without a path covers its own cell, even (0, 0), which has no
    // map cell.
    struct At {
        int row, col;
        bool curtain;
    } curtainCases[] = {{4, 5, true}, {2, 3, true}, {3, 4, true}, {5, 5, false}, {1, 3, false}, {4, 6, false},
                        {0, 0, true}, {0, 1, false}};
    for (const At& c : curtainCases) EXPECT_EQ(d->hasCurtain(c.row, c.col), c.curtain) << c.row << "," << c.col;

    EXPECT_TRUE(d->hasReel(3, 1));
    EXPECT_TRUE(d->hasReel(4, 1));
    EXPECT_FALSE(d->hasReel(0, 0));  // the reel's own cell is not on its track

    ASSERT_TRUE(d->getProduceNewBalloonRule(3));
    // Only the first of the two groups with id 3 has a number rule, so this tells which of them
    // the lookup returned.
    EXPECT_TRUE(d->getProduceNewBalloonRule(3)->numberRule.has_value());
    EXPECT_EQ(d->getProduceNewBalloonRule(4), nullptr);
}

TEST(LevelDataRead, ResetRestoresTheFile) {
    auto d = Read(Level({{"Steps", "25"}, {"Seed", "77"}, {"Item", FullGrid(1)}}));
    ASSERT_TRUE(d);
    // These writes stand for what a played level leaves behind. Reset must undo steps, seed and
    // the item grid without reading the file again.
    d->steps = 40;
    d->seed = 123;
    d->item[3][4] = 24;  // a pattern letter written by board set-up
    d->levelDataType = "B";
    d->Reset();
    EXPECT_EQ(d->steps, 25);
    EXPECT_EQ(d->seed, 77);
    EXPECT_EQ(d->item[3][4], 1);
    // levelDataType is not part of what Reset restores, so a value set after loading survives it.
    EXPECT_EQ(d->levelDataType, "B");
}

TEST(LevelDataLoadErrors, MissingOrShortData) {
    // The missing-field cases differ from empty ones: StartColorWeights given as [] loads, but a
    // file without the vector is refused. A level that sets no Rows or Cols is checked against a 9
    // by 12 board, which is also the limit, so Rows 10 fails. Indices in the messages count from 0
    // and lead to the exact element, as in Map[1].Element.
    struct Case {
        std::string json;
        const char* fragment;
    } cases[] = {
        {Level({{"ExcludeColors", ""}}), "ExcludeColors is missing"},
        {Level({{"ColorChances", ""}}), "ColorChances is missing"},
        {Level({{"StartColorWeights", ""}}), "StartColorWeights is missing"},
        {Level({{"Map", R"([{"Element": [1]}, {}, {"Element": [1]}])"}}), "Map[1].Element is missing"},
        {Level({{"Item", Grid(5, 12, [](int, int) { return 1; })}}), "Item has 5 rows; the board needs 9"},
        {Level({{"Stack", Grid(9, 12, [](int r, int) { return r; })}, {"CanCageStack", Grid(3, 12, [](int, int) { return 0; })}}),
         "CanCageStack has 3 rows"},
        {Level({{"Map", Grid(9, 11, [](int, int) { return 1; })}}), "Map[0].Element has 11 entries; the board needs 12"},
        {Level({{"Rows", "9"}, {"Cols", "9"}, {"HBorder", Grid(9, 9, [](int, int) { return 0; })}}),
         "HBorder has 9 rows; the board needs 10"},
        {Level({{"Rows", "9"}, {"Cols", "9"}, {"VBorder", Grid(9, 9, [](int, int) { return 0; })}}),
         "VBorder[0].Element has 9 entries; the board needs 10"},
        {Level({{"Rows", "10"}}), "Rows is 10"},
        {Level({{"Cols", "-1"}}), "Cols is -1"},
        {Level({{"Produce", R"([{"ColorChances": [], "ProduceItems": []}, {"ProduceItems": []}])"}}),
         "Produce[1].ColorChances is missing"},
        {Level({{"Produce", R"([{"ColorChances": []}])"}}), "Produce[0].ProduceItems is missing"},
        {Level({{"GeneratorGroups", R"([{"DropRules": [{}, {"ContainerRules": {"MaxTotal": 1}}]}])"}}),
         "GeneratorGroups[0].DropRules[1].ContainerRules.Probabilitys is missing"},
    };
    engine::ScopedLogCapture log;
    for (const Case& c : cases) {
        const std::string error = LoadError(c.json, "level_7");
        EXPECT_NE(error.find("level \"level_7\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
    // Each failed load logs one error, so the total equals the number of cases. A load that
    // reported the same fault twice would break the count.
    EXPECT_EQ(log.Count(engine::LogType::Error), std::size(cases));
}

TEST(LevelDataLoadErrors, ProductionThatWouldFailMidLevel) {
    // The ids 7 and 8 do not matter to the producers: GroupId is a position counted from 1. With
    // two groups, 1 and 2 are valid, while 0 and 3 are refused.
    const std::string twoGroups = R"([{"Id": 7}, {"Id": 8}])";
    auto producer = [](const char* groupId, const char* colorChances) {
        return std::string(R"([{"ProduceItems": [], "Row": 0, "Col": 0, "ColorChances": )") + colorChances +
               R"(, "GroupId": )" + groupId + "}]";
    };
    // Rules 0 and 2 share the window 1..5 and the rule between them does not, so the check has to
    // compare more than neighbours. It runs only for a group that a producer uses; the same groups
    // without a producer load.
    const std::string repeated = R"([{"DropRules": [{"MoveStart": 1, "MoveEnd": 5}, {"MoveStart": 0},
                                                    {"MoveStart": 1, "MoveEnd": 5}]}])";
    // The first rule offers a container but has only five probabilities, and that is the one the
    // error names. The second has just one probability, but its container list is empty.
    const std::string shortProbabilities = R"([{"DropRules": [
        {"ContainerRules": {"Containers": [{"Id": 8, "Num": 1}], "Probabilitys": [1, 2, 3, 4, 5]}},
        {"MoveStart": 5, "MoveEnd": 9, "ContainerRules": {"Containers": [], "Probabilitys": [1]}}]}])";
    // Here the first rule is as short as before, but the later one has containers and thirteen
    // probabilities, and this level must load.
    const std::string earlierShort = R"([{"DropRules": [
        {"ContainerRules": {"Containers": [{"Id": 8}], "Probabilitys": [1, 2, 3, 4, 5]}},
        {"MoveEnd": 3, "ContainerRules": {"Containers": [{"Id": 22}], "Probabilitys": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]}}]}])";
    // Balloon groups are found by Id, unlike generator groups. A balloon with GroupId 9 matches no
    // group and is tolerated, while GroupId 5 matches the second group, whose missing NumberRule
    // is then an error. The message names both the group and the balloon that needs it.
    struct Case {
        Fields fields;
        const char* fragment;  // empty: the level reads
    } cases[] = {
        {{{"GeneratorGroups", twoGroups}, {"Produce", producer("3", "[1]")}},
         "Produce[0].GroupId is 3 but the level has 2 generator groups"},
        {{{"GeneratorGroups", twoGroups}, {"Produce", producer("0", "[1]")}}, "Produce[0].GroupId is 0"},
        {{{"Produce", producer("1", "[1]")}}, "Produce[0].GroupId is 1 but the level has 0 generator groups"},
        {{{"GeneratorGroups", twoGroups}, {"Produce", producer("2", "[1]")}}, ""},
        // Without production rules the group id is never used.
        {{{"GeneratorGroups", twoGroups}, {"Produce", producer("9", "[]")}}, ""},
        {{{"GeneratorGroups", repeated}, {"Produce", producer("1", "[1]")}},
         "GeneratorGroups[0].DropRules[2] repeats the move window 1..5 of DropRules[0]"},
        {{{"GeneratorGroups", repeated}}, ""},
        {{{"GeneratorGroups", shortProbabilities}, {"Produce", producer("1", "[1]")}},
         "GeneratorGroups[0].DropRules[0].ContainerRules.Probabilitys has 5 entries"},
        {{{"GeneratorGroups", earlierShort}, {"Produce", producer("1", "[1]")}}, ""},
        {{{"ProduceNewBalloonGroups", R"([{"Id": 4}, {"Id": 5}])"},
          {"ProduceNewBalloon", R"([{"Row": 1, "Col": 1, "GroupId": 9}, {"Row": 1, "Col": 2, "GroupId": 5}])"}},
         "ProduceNewBalloonGroups[1].NumberRule is missing; ProduceNewBalloon[1] uses the group"},
        {{{"ProduceNewBalloonGroups", R"([{"Id": 4}])"}, {"ProduceNewBalloon", R"([{"GroupId": 9}])"}}, ""},
    };
    engine::ScopedLogCapture log;
    for (const Case& c : cases) {
        const std::string error = LoadError(Level(c.fields));
        // The empty fragment needs its own branch because find("") succeeds on any text, so the
        // check below would accept every error.
        if (*c.fragment == '\0') {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        }
    }
}

TEST(LevelDataLoadErrors, TruncatedAndMalformedBuffers) {
    const std::vector<uint8_t> good = Bytes(Level({{"Map", FullGrid(1)}, {"Item", FullGrid(1)},
                                                   {"Produce", R"([{"ColorChances": [], "ProduceItems": [2, 3],
                                                                   "FixedSequences": [{"Items": [{"Id": 2}]}]}])"},
                                                   {"Targets", R"([{"Id": 1, "Num": 20}])"}}),
                                            true);
    // The complete buffer has to load first; otherwise the failures below could come from the
    // content and not from the cuts.
    ASSERT_TRUE(LevelData::TryLoad(good, "good"));
    engine::ScopedLogCapture log;
    // Every cut of the file fails cleanly, naming the level.
    for (size_t n = 0; n < good.size(); ++n) {
        // The cuts run from an empty buffer up to one byte short of the full size.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        const std::string error = LoadError(cut, "cut");
        EXPECT_NE(error.find("level \"cut\""), std::string::npos) << n;
    }
    // A FlatBuffers file starts with a four-byte root offset, so three bytes cannot even hold
    // that.
    std::string error = LoadError(std::vector<uint8_t>(good.begin(), good.begin() + 3), "tiny");
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;

    std::vector<uint8_t> badRoot = good;
    // The offset is stored with its lowest byte first. Setting bytes 0 and 3 makes it at least
    // 0x7F0000F0, far past the end, while the size of the buffer stays the same. This reaches the
    // check on the root offset and not the one for a short file.
    badRoot[0] = 0xF0;
    badRoot[3] = 0x7F;
    error = LoadError(badRoot, "bad root");
    EXPECT_NE(error.find("root offset points outside"), std::string::npos) << error;

    // The first vector built lies at the end of the buffer: a cut names it.
    std::vector<uint8_t> lastByteCut(good.begin(), good.end() - 1);
    // FlatBuffers fills its buffer from the end towards the front, so a loss of one byte hits what
    // was built first and leaves the root readable.
    error = LoadError(lastByteCut, "cut");
    EXPECT_NE(error.find("ExcludeColors does not fit the"), std::string::npos) << error;
}

TEST(LevelDataRead, BytesAtAnyAddress) {
    const std::vector<uint8_t> bytes = Bytes(Level({{"LevelId", "42"}, {"Map", FullGrid(1)}}));
    for (size_t shift = 1; shift < 8; ++shift) {
        // The padding moves the level to each of the seven odd positions within an eight-byte
        // unit. FlatBuffers aligns its values relative to the start of the buffer, so at these
        // addresses they are no longer aligned in memory, and the load has to cope with that.
        std::vector<uint8_t> blob(shift, 0xAB);
        blob.insert(blob.end(), bytes.begin(), bytes.end());
        auto d = LevelData::Load(std::span<const uint8_t>(blob).subspan(shift), "shifted");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->levelId, 42);
        // A maximum column of 11 shows that the nested grid was read correctly too, not just a
        // scalar of the root table.
        EXPECT_EQ(d->maxCol, 11);
    }
}

TEST(LevelDataLoadErrors, SharedTablesCannotBlowUpTheRecord) {
    // 4000 grid rows that all point at one 20000-entry vector: small file, huge record.
    flatbuffers::FlatBufferBuilder fbb;
    // The vector takes 40,000 bytes and the 4000 references to its row about 16,000 more, but
    // copying every row would produce 80 million entries.
    std::vector<int16_t> wide(20000, 1);
    auto element = fbb.CreateVector(wide);
    std::vector<flatbuffers::Offset<LevelDataConfig::LevelDataIntArrayTable>> rows;
    auto row = LevelDataConfig::CreateLevelDataIntArrayTable(fbb, element);
    rows.assign(4000, row);
    auto map = fbb.CreateVector(rows);
    auto none = fbb.CreateVector(std::vector<int16_t>{});
    auto weights = fbb.CreateVector(std::vector<int16_t>(7, 0));
    // Vectors and child tables must be finished before this builder opens the root table, because
    // FlatBuffers does not allow one object to be built inside another.
    LevelDataConfig::LevelDataTableBuilder b(fbb);
    b.add_Map(map);
    // The required vectors are present so that the load cannot stop at a missing field before it
    // gets to the shared rows.
    b.add_ExcludeColors(none);
    b.add_ColorChances(none);
    b.add_StartColorWeights(weights);
    fbb.Finish(b.Finish());
    std::vector<uint8_t> bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
    engine::ScopedLogCapture log;
    const std::string error = LoadError(bytes, "shared");
    EXPECT_NE(error.find("refers to far more data than the file holds"), std::string::npos) << error;
}

using namespace LevelDataConfig;
using RootFields = std::function<void(LevelDataTableBuilder&)>;

// A level file whose extra root fields `make` builds; it carries the vectors
// every file needs.
std::vector<uint8_t> FileWith(const std::function<RootFields(flatbuffers::FlatBufferBuilder&)>& make) {
    flatbuffers::FlatBufferBuilder fbb;
    // Building goes in two steps. make creates the child objects now, while no table is open, and
    // returns a function that only adds their offsets to the root later. That function has to
    // capture the offsets by value, since the locals of make are gone when it runs.
    RootFields fields = make(fbb);
    auto none = fbb.CreateVector(std::vector<int16_t>{});
    auto weights = fbb.CreateVector(std::vector<int16_t>(7, 0));
    LevelDataTableBuilder b(fbb);
    b.add_ExcludeColors(none);
    b.add_ColorChances(none);
    b.add_StartColorWeights(weights);
    fields(b);
    fbb.Finish(b.Finish());
    // The bytes are copied out because the builder owns its buffer and frees it on return.
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

// Repeats one offset, not the table behind it, so each further copy costs the file four bytes
// while a reader that follows the offsets copies the whole table again.
template <class T>
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<T>>> Copies(flatbuffers::FlatBufferBuilder& fbb,
                                                                       flatbuffers::Offset<T> one, int copies) {
    return fbb.CreateVector(std::vector<flatbuffers::Offset<T>>(static_cast<size_t>(copies), one));
}

// The path is itself shared: every step refers to the same cell (1, 2). A record list that shares
// such a path therefore multiplies twice, by its own length and by that of the path.
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<LevelDataRowColTable>>> SharedPath(
    flatbuffers::FlatBufferBuilder& fbb, int length) {
    return Copies(fbb, CreateLevelDataRowColTable(fbb, 1, 2), length);
}

// A kind that was not filed gives a null list and counts as 0, as does a record without a path, so
// a wrong result shows up as a failed comparison and not as a crash.
size_t PathCells(const LevelData::ItemDataList* list) {
    size_t n = 0;
    if (list != nullptr)
        for (const auto& r : *list) n += r->path ? r->path->size() : 0;
    return n;
}

// One way for a file to point many times at one table: the reader it goes
// through, the field the error must name, and the elements a reading without
// the budget copies out.
struct SharedShape {
    // The error must begin with this text right after the level name. Most entries end in an open
    // bracket, because the index at which the budget runs out is left open.
    const char* field;
    // copies is how often the file refers to one table and width how many elements that table
    // holds, so a full reading gives copies * width elements.
    std::function<RootFields(flatbuffers::FlatBufferBuilder&, int copies, int width)> make;
    std::function<size_t(const LevelData&)> elements;
};

std::vector<SharedShape> SharedShapes() {
    using B = flatbuffers::FlatBufferBuilder;
    return {
        {"Map", [](B& fbb, int copies, int width) -> RootFields {
             auto row = CreateLevelDataIntArrayTable(fbb, fbb.CreateVector(std::vector<int16_t>(width, 1)));
             auto map = Copies(fbb, row, copies);
             return [=](LevelDataTableBuilder& b) { b.add_Map(map); };
         },
         [](const LevelData& d) {
             size_t n = 0;
             for (const auto& row : d.map) n += row.size();
             return n;
         }},
        {"Produce[", [](B& fbb, int copies, int width) -> RootFields {
             auto items = fbb.CreateVector(std::vector<int16_t>(width, 2));
             auto none = fbb.CreateVector(std::vector<int16_t>{});
             // The item vectors are finished before this table builder starts. ColorChances is
             // added although it is empty, because a Produce entry without it is refused as
             // missing.
             LevelDataProduceTableBuilder p(fbb);
             p.add_ProduceItems(items);
             p.add_ColorChances(none);
             auto produce = Copies(fbb, p.Finish(), copies);
             return [=](LevelDataTableBuilder& b) { b.add_Produce(produce); };
         },
         [](const LevelData& d) {
             size_t n = 0;
             for (const auto& p : d.produce) n += p.produceItems.size();
             return n;
         }},
        {"GeneratorGroups[0].DropRules[", [](B& fbb, int copies, int width) -> RootFields {
             // There is a single group, and the sharing happens among its rules. The weights
             // inside a rule are shared as well, being width references to one pair.
             auto weights = Copies(fbb, CreateLevelDataIDNumTable(fbb, 2, 10), width);
             LevelDataDropRuleTableBuilder r(fbb);
             r.add_Weights(weights);
             auto rules = Copies(fbb, r.Finish(), copies);
             LevelDataGroupRuleTableBuilder g(fbb);
             g.add_DropRules(rules);
             auto groups = fbb.CreateVector(std::vector{g.Finish()});
             return [=](LevelDataTableBuilder& b) { b.add_GeneratorGroups(groups); };
         },
         [](const LevelData& d) {
             size_t n = 0;
             for (const auto& r : d.generatorGroups.at(0).dropRules) n += r.weights.size();
             return n;
         }},
        {"Cat[", [](B& fbb, int copies, int width) -> RootFields {
             auto cats = Copies(fbb, CreateLevelDataBasePathItemTable(fbb, 1, 0, 0, SharedPath(fbb, width)), copies);
             return [=](LevelDataTableBuilder& b) { b.add_Cat(cats); };
         },
         [](const LevelData& d) {
             size_t n = 0;
             for (const auto& c : d.cats) n += c.path.size();
             return n;
         }},
        {"LightBox[", [](B& fbb, int copies, int width) -> RootFields {
             // These elements take one byte each in the file, so the budget also has to hold for
             // the narrowest element type.
             auto colors = fbb.CreateVector(std::vector<uint8_t>(width, 1));
             auto boxes = Copies(fbb, CreateLevelDataLightBoxTable(fbb, 1, 0, 0, 0, colors), copies);
             return [=](LevelDataTableBuilder& b) { b.add_LightBox(boxes); };
         },
         [](const LevelData& d) {
             size_t n = 0;
             for (const auto& l : d.lightBox) n += l.selectedColors.size();
             return n;
         }},
        {"ColorBottleMaker[", [](B& fbb, int copies, int width) -> RootFields {
             auto items = fbb.CreateVector(std::vector<int16_t>(width, 3));
             auto makers = Copies(fbb, CreateLevelDataColorBottleMakerTable(fbb, 1, 0, 0, items), copies);
             return [=](LevelDataTableBuilder& b) { b.add_ColorBottleMaker(makers); };
         },
         [](const LevelData& d) {
             size_t n = 0;
             for (const auto& m : d.colorBottleMaker) n += m.items ? m.items->size() : 0;
             return n;
         }},
        // Two vectors only the data managers read.
        {"Magnet[", [](B& fbb, int copies, int width) -> RootFields {
             auto magnets = Copies(fbb, CreateLevelDataBasePathItemTable(fbb, 1, 0, 0, SharedPath(fbb, width)), copies);
             return [=](LevelDataTableBuilder& b) { b.add_Magnet(magnets); };
         },
         [](const LevelData& d) { return PathCells(d.getItemDatas(static_cast<int32_t>(ItemType::Magnet))); }},
        {"DirPath[", [](B& fbb, int copies, int width) -> RootFields {
             // The id must be 1, since that is the DirPath id filed under HardBlanket, where the
             // elements are counted.
             auto paths = Copies(fbb, CreateLevelDataDirPathTable(fbb, 1, 0, 0, 2, SharedPath(fbb, width)), copies);
             return [=](LevelDataTableBuilder& b) { b.add_DirPath(paths); };
         },
         [](const LevelData& d) { return PathCells(d.getItemDatas(static_cast<int32_t>(ItemType::HardBlanket))); }},
    };
}

TEST(LevelDataLoadErrors, ReadBudgetTripsOnASmallFileThatPointsManyTimesAtOneTable) {
    // 500 copies of 500 elements make 250,000 elements. In the file they take about 500 offsets of
    // four bytes plus 500 elements of at most four bytes, roughly 4 KB, which stays below the 8 KB
    // checked in the loop.
    constexpr int kCopies = 500;
    constexpr int kWidth = 500;
    engine::ScopedLogCapture log;
    for (const SharedShape& shape : SharedShapes()) {
        SCOPED_TRACE(shape.field);
        const std::vector<uint8_t> bytes = FileWith([&](auto& fbb) { return shape.make(fbb, kCopies, kWidth); });
        // A few kilobytes that would copy out a quarter of a million elements.
        ASSERT_LT(bytes.size(), 8u * 1024u);
        // The buffer is well formed by the rules of FlatBuffers, which allow shared tables. The
        // failure that follows therefore cannot come from the structure check.
        ASSERT_TRUE(LevelData::VerifyBuffer(bytes));

        const std::string error = LoadError(bytes, "shared");
        // rfind with position 0 can only match at the start, so this is a prefix test: the message
        // must open with the level and the field, not merely contain them.
        EXPECT_EQ(error.rfind(std::string("level \"shared\": ") + shape.field, 0), 0u) << error;
        EXPECT_NE(error.find("refers to far more data than the file holds (shared tables); not read"),
                  std::string::npos)
            << error;

        // It is the budget that stops it: read without one, the record holds
        // every copy (and the failed load left no budget behind).
        std::unique_ptr<LevelData> unbounded = LevelData::Deserialize(GetLevelDataTable(bytes.data()), "unbounded");
        ASSERT_TRUE(unbounded);
        EXPECT_EQ(shape.elements(*unbounded), static_cast<size_t>(kCopies) * kWidth);

        // The same shape, shared only as often as the board has rows, is within the budget.
        const std::vector<uint8_t> honest = FileWith([&](auto& fbb) { return shape.make(fbb, 9, kWidth); });
        std::unique_ptr<LevelData> read = LevelData::Load(honest, "honest");
        ASSERT_TRUE(read);
        // Nine copies of 500 make 4500 elements, and the exact count shows that a shape within the
        // budget is read in full and not shortened.
        EXPECT_EQ(shape.elements(*read), 9u * kWidth);
    }
}

}  // namespace level_data_test
}  // namespace
