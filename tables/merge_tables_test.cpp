// The merge board's lookups and starting layouts, from tables built here.

#include "tables/merge_tables.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "tables/merge_game_table_generated.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace merge_tables_test {

using namespace ActivityMergeEvent;
using Bytes = std::vector<uint8_t>;

// Braces fill the fields in order, so {1, 2} is item 1 of type 2, not two items. The two draw
// lists are separate so that a test can give them different lengths.
struct Item {
    int32_t id;
    int32_t type = 2;
    int32_t times = 0;
    std::vector<int32_t> ids = {};
    std::vector<int32_t> weights = {};
    std::vector<int32_t> guaranteed = {};
};
// Written as {series, level, id}: {9, 4, 22} is item 22 at level 4 of series 9.
struct Step {
    int32_t series, level, id;
};

// Rows keep the order given, so the row numbers in error messages are positions in the list. An
// empty list is passed as null, which leaves the field out of the row instead of storing an empty
// vector.
Bytes Items(const std::vector<Item>& items) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<MergeItemData>> rows;
    for (const Item& i : items)
        rows.push_back(CreateMergeItemDataDirect(fbb, i.type, i.id, 0, 0, "Merge/Item", nullptr, i.times, nullptr,
                                                 i.ids.empty() ? nullptr : &i.ids,
                                                 i.weights.empty() ? nullptr : &i.weights,
                                                 i.guaranteed.empty() ? nullptr : &i.guaranteed, 1, 30));
    fbb.Finish(CreateMergeItemDataTableDirect(fbb, &rows));
    // Copies the bytes out, because the builder owns the buffer and is destroyed on return.
    return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

Bytes Steps(const std::vector<Step>& steps) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<MergeUpgradeData>> rows;
    // FlatBuffers needs the rows finished before the table that refers to them, so their offsets
    // are collected first.
    for (const Step& s : steps) rows.push_back(CreateMergeUpgradeData(fbb, s.series, s.level, s.id, 50));
    fbb.Finish(CreateMergeUpgradeDataTableDirect(fbb, &rows));
    return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

// Rows of cell values; an empty optional is a row without its Element vector.
Bytes Layout(const std::vector<std::optional<std::vector<int32_t>>>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<MergeGame::MergeRowGrid>> grids;
    for (const auto& r : rows) grids.push_back(MergeGame::CreateMergeRowGridDirect(fbb, r ? &*r : nullptr));
    fbb.Finish(MergeGame::CreateMergeGridMapDirect(fbb, &grids));
    return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

// Each test gets a fresh fixture, but within one test the folder, lookups and log carry over from
// one Init to the next; several tests rely on that.
class MergeTablesTest : public ::testing::Test {
protected:
    // Builds the lookups of issue 1 from the given tables.
    bool Init(const Bytes& items, const Bytes& steps, int32_t issue = 1) {
        folder.Put(MergeTables::ItemTableName(issue), items);
        folder.Put(MergeTables::UpgradeTableName(issue), steps);
        return merge.InitData(folder.manager, issue);
    }
    // Reads through GetSeries, so both the level order and a series cut short show up in the
    // result.
    std::vector<int32_t> SeriesIds(int32_t series) const {
        std::vector<int32_t> ids;
        for (const MergeUpgradeNode* n : merge.GetSeries(series)) ids.push_back(n->row->ItemID());
        return ids;
    }
    // Uses -1 for no successor, which works because the tests give their items positive ids.
    int32_t Next(int32_t id) const {
        const MergeItemData* next = merge.GetNextMergeItemData(id);
        return next == nullptr ? -1 : next->ItemID();
    }

    // Members are destroyed in reverse order, so merge lets go of its tables before the folder and
    // its manager disappear.
    testing::TableFolder folder;
    MergeTables merge;
    engine::ScopedLogCapture log;
};

TEST(MergeTableNames, PositiveOddIssuesHaveNoSuffix) {
    // The cases 0, -1 and -3 pin the remainder rule: a test for "not even" would wrongly give the
    // negative odd issues no suffix.
    const std::pair<int32_t, const char*> cases[] = {{1, ""}, {3, ""}, {2, "_2"}, {0, "_2"}, {-1, "_2"}, {-3, "_2"}};
    for (auto [issue, suffix] : cases) {
        EXPECT_EQ(MergeTables::TableSuffix(issue), suffix) << issue;
        EXPECT_EQ(MergeTables::ItemTableName(issue), std::string("ActivityMergeEvent/MergeItemData") + suffix + ".bin");
        EXPECT_EQ(MergeTables::UpgradeTableName(issue), std::string("ActivityMergeEvent/MergeUpgradeData") + suffix + ".bin");
    }
}

TEST_F(MergeTablesTest, SeriesAreOrderedByLevelAndLinkedToTheirSuccessors) {
    // Series 7 is listed as levels 3, 1, 2 so that file order cannot pass for level order. Series
    // 9 has a tie at level 5 followed by a lower level, which exercises the stable sort.
    ASSERT_TRUE(Init(Items({{1}, {2}, {3}, {10}, {20}, {21}, {22}}),
                     Steps({{7, 3, 3}, {7, 1, 1}, {7, 2, 2}, {8, 1, 10}, {9, 5, 20}, {9, 5, 21}, {9, 4, 22}})));
    EXPECT_EQ(SeriesIds(7), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Next(1), 2);
    EXPECT_EQ(Next(2), 3);
    EXPECT_EQ(Next(3), -1);  // the last of its series
    EXPECT_FALSE(merge.CanMerge(10));  // a series of one
    EXPECT_EQ(SeriesIds(9), (std::vector<int32_t>{22, 20, 21}));  // equal levels keep file order
    EXPECT_EQ(Next(99), -1);  // no upgrade row
    EXPECT_TRUE(SeriesIds(1234).empty());
    // Every step names an item that exists, so no series may be reported as cut.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
}

TEST_F(MergeTablesTest, GeneratorsDrawByWeightAndReadTheirCaps) {
    ASSERT_TRUE(Init(Items({{1, 1, 0, {5, 6, 7}, {1, 3, -4}, {6}},  // a negative weight counts as 0
                            {2, 1, 1, {5, 6}, {2}, {6, 3}},          // lists of unequal length: pairs up to the shorter
                            {3, 1, 0, {5}, {0}},                     // weights summing to 0
                            {5}, {6}, {7}}),
                     Steps({})));
    auto pairs = merge.GetGeneratePairs(1);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[2].weight, 0);
    EXPECT_EQ(MergeTables::TotalWeight(pairs), 4);
    // The weights count as 1, 3 and 0, so roll 0 gives 5 and rolls 1 to 3 give 6. Roll 4 wraps to
    // 0 and 7 wraps to 3, and id 7 never comes up.
    const std::pair<uint64_t, int32_t> rolls[] = {{0, 5}, {1, 6}, {3, 6}, {4, 5}, {7, 6}};
    for (auto [roll, id] : rolls) EXPECT_EQ(MergeTables::PickByWeight(pairs, roll), id) << roll;
    EXPECT_EQ(merge.GetGeneratePairs(2).size(), 1u);
    EXPECT_EQ(MergeTables::PickByWeight(merge.GetGeneratePairs(3), 5), std::nullopt);  // never divides by zero
    // Item 5 has no lists at all, unlike item 3, whose single pair exists but cannot be drawn.
    EXPECT_TRUE(merge.GetGeneratePairs(5).empty());
    EXPECT_TRUE(log.Contains("item 2 has 2 GenerateID and 1 GenerateWeight entries; 1 pairs are used"));
    EXPECT_TRUE(log.Contains("item 3 has generate weights summing to 0"));

    EXPECT_EQ(MergeTables::GetGuaranteed(merge.GetMergeItemData(1)), std::nullopt);  // one element: no cap
    auto cap = MergeTables::GetGuaranteed(merge.GetMergeItemData(2));
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->id, 6);
    EXPECT_EQ(cap->weight, 3);
    // Read straight from the table rows, which shows that the pointers remain usable after the
    // build.
    EXPECT_EQ(merge.GetMergeItemData(1)->GenerateTimes(), 0);
    EXPECT_EQ(merge.GetMergeItemData(2)->GenerateTimes(), 1);
}

// A repeated item id in either table leaves the board without lookups, with
// an error naming both rows; a table read before it leaves nothing behind.
TEST_F(MergeTablesTest, ARepeatedItemIdStopsTheBuildWithAnError) {
    const struct {
        const char* name;
        Bytes items;
        Bytes steps;
        const char* error;
    } cases[] = {
        {"item table", Items({{1, 2}, {2}, {1, 1}}), Steps({{7, 1, 1}, {7, 2, 2}}),
         "MergeItemData: item id 1 repeated in MergeItemData row 2 (first in MergeItemData row 0); the merge lookups are not built"},
        {"upgrade table", Items({{1}, {2}}), Steps({{7, 1, 1}, {7, 2, 2}, {8, 1, 2}}),
         "MergeUpgradeData: item id 2 repeated in MergeUpgradeData row 2 (first in MergeUpgradeData row 1); the merge lookups are not built"},
    };
    // The first case fails in the item pass, on a repeat whose type differs from the first row.
    // The second fails after all items are indexed, so its count of 0 shows that the finished item
    // pass is undone too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good build comes first so that anything left over from it would be found by the checks
        // below.
        ASSERT_TRUE(Init(Items({{5}, {6}}), Steps({{9, 1, 5}, {9, 2, 6}})));
        // Drops what the good build logged, so the error count covers the failing build alone.
        log.Clear();
        EXPECT_FALSE(Init(c.items, c.steps));
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
        EXPECT_EQ(merge.ItemCount(), 0u);
        EXPECT_EQ(merge.GetMergeItemData(1), nullptr);
        EXPECT_EQ(merge.GetUpgradeNode(1), nullptr);
        // Item 5 merged into 6 in the earlier build; a successor here would mean that the old
        // links survived.
        EXPECT_EQ(Next(5), -1);
    }
}

TEST_F(MergeTablesTest, AStepWithoutItemEndsItsSeries) {
    // Item 4 has a row of its own, so only its place after the missing item 3 can remove it from
    // the series.
    ASSERT_TRUE(Init(Items({{1, 2}, {2}, {4}}), Steps({{7, 1, 1}, {7, 2, 2}, {7, 3, 3}, {7, 4, 4}})));
    // Item 3 has no row: the series stops at 2, and 4 is cut off with it.
    EXPECT_EQ(SeriesIds(7), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Next(2), -1);
    EXPECT_EQ(Next(4), -1);
    EXPECT_TRUE(log.Contains("series 7 step item 3 has no MergeItemData row"));
    // Cutting a series leaves the item lookup whole: items 1, 2 and 4 are all still counted.
    EXPECT_EQ(merge.ItemCount(), 3u);
}

TEST_F(MergeTablesTest, MissingTablesFailAndEvenIssuesReadTheSecondFiles) {
    // Nothing has been put in the folder yet, so both opens fail.
    EXPECT_FALSE(merge.InitData(folder.manager, 1));
    // Writes and reads only the "_2" names, which is why issue 1 still fails below.
    EXPECT_TRUE(Init(Items({{1}, {2}}), Steps({{1, 1, 1}, {1, 2, 2}}), 2));
    EXPECT_EQ(Next(1), 2);
    EXPECT_FALSE(merge.InitData(folder.manager, 1));  // issue 1's files are absent
    // The lookups of issue 2 were in place before the failed call, so 0 shows that InitData clears
    // even when it cannot open its tables.
    EXPECT_EQ(merge.ItemCount(), 0u);
}

TEST_F(MergeTablesTest, LayoutsPlaceItemsCoversAndTheBox) {
    // The box id is deliberately not among the items, so its cell can survive only by skipping the
    // item lookup.
    ASSERT_TRUE(Init(Items({{12}, {5}}), Steps({})));
    // Comes to 2147483647, the largest int32_t, so the cover digit cannot go above 7 here. Decode
    // must turn that 7 into cover 0.
    const int32_t box = MergeGridLayout::mergeBoxId * 10 + 7;
    // 123 splits into item 12 with cover 3, 120 into item 12 with none, and 51 into item 5 with
    // cover 1. The 0 cells yield nothing but still take up a column, so 51 lands in column 1.
    auto cells = MergeGridLayout::Decode(Layout({std::vector<int32_t>{123, 120, 0, box}, std::nullopt,
                                                 std::vector<int32_t>{}, std::vector<int32_t>{0, 51}}),
                                         &merge);
    EXPECT_EQ(cells, (std::vector<MergeLayoutCell>{{0, 0, 12, 3, false},
                                                   {0, 1, 12, 0, false},
                                                   {0, 3, MergeGridLayout::mergeBoxId, 0, true},
                                                   {3, 1, 5, 1, false}}));  // a row without elements keeps later rows' indexes
    // A map without rows is valid, so it yields no cells and no warning, unlike bytes that fail
    // verification.
    EXPECT_TRUE(MergeGridLayout::Decode(Layout({}), &merge).empty());
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
}

TEST_F(MergeTablesTest, MalformedLayoutsDropCellsAndNamesLeavingTheFolderAreRefused) {
    ASSERT_TRUE(Init(Items({{12}}), Steps({})));
    // Nine rows against a limit of 7, so rows 7 and 8 each hold one cell that is off the board.
    std::vector<std::optional<std::vector<int32_t>>> rows(9, std::vector<int32_t>{120});
    rows[0] = std::vector<int32_t>{120, -5, 990, 120, 120, 120, 120, 120, 120, 120, 120};  // 11 columns, a negative, item 99
    auto cells = MergeGridLayout::Decode(Layout(rows), &merge, "L1");
    EXPECT_EQ(cells.size(), 7u + 6u);  // row 0: columns 0 and 3..8; rows 1..6: one each; rows 7 and 8 dropped
    EXPECT_TRUE(log.Contains("L1: cells past row 7 or column 9 are dropped"));
    EXPECT_TRUE(log.Contains("L1: negative cell value -5 at row 0 column 1 dropped"));
    EXPECT_TRUE(log.Contains("L1: item 99 at row 0 column 2 has no MergeItemData row; dropped"));
    // Four cells are off the board, two in row 0 at columns 9 and 10 and one each in rows 7 and 8,
    // yet they share a single warning.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 3u);  // each kind once

    log.Clear();
    Bytes good = Layout({std::vector<int32_t>{120}});
    // Cuts at nothing, at less than a root offset and in the middle; each has to be stopped by
    // verification before any field is read.
    for (size_t cut : {size_t{0}, size_t{3}, good.size() / 2}) {
        EXPECT_TRUE(MergeGridLayout::Decode({good.data(), cut}, &merge, "cut").empty()) << cut;
    }
    EXPECT_TRUE(log.Contains("cut: not a MergeGridMap"));

    const std::pair<const char*, std::optional<std::string>> names[] = {
        {"", "Assets/CodeGenData/MergeGame/MergeGameData/test.bytes"},
        {"Level_3", "Assets/CodeGenData/MergeGame/MergeGameData/Level_3.bytes"},
        {"../secret", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {"a..b", std::nullopt},
    };
    // The empty name must give a path, not a refusal, and a backslash is refused on every
    // platform.
    for (const auto& [name, path] : names) EXPECT_EQ(MergeGridLayout::LayoutPath(name), path) << name;
}

TEST_F(MergeTablesTest, ALayoutLoadsAsARawAssetByLevelName) {
    ASSERT_TRUE(Init(Items({{12}}), Steps({})));
    config::FolderTableAssetLoader loader(folder.root());
    // The name itself is acceptable, so this nullopt comes from the loader finding no file, as the
    // log line confirms.
    EXPECT_EQ(MergeGridLayout::Load(loader, "none", &merge), std::nullopt);
    EXPECT_TRUE(log.Contains("no layout asset Assets/CodeGenData/MergeGame/MergeGameData/none.bytes"));
    const std::string dir = folder.root() + "/Assets/CodeGenData/MergeGame/MergeGameData";
    // The folder has to exist before the layout is written into it.
    std::filesystem::create_directories(dir);
    // The item sits in column 1 behind an empty cell, so the result shows that the column index
    // survives the trip through a file.
    Bytes layout = Layout({std::vector<int32_t>{0, 121}});
    std::string error;
    ASSERT_TRUE(engine::AtomicFileWriter::WriteFile(dir + "/test.bytes",
                                                    std::string_view(reinterpret_cast<const char*>(layout.data()), layout.size()),
                                                    &error))
        << error;
    // The empty level name resolves to "test", which is why the file above is called test.bytes.
    auto cells = MergeGridLayout::Load(loader, "", &merge);
    ASSERT_TRUE(cells);
    EXPECT_EQ(*cells, (std::vector<MergeLayoutCell>{{0, 1, 12, 1, false}}));
}

}  // namespace merge_tables_test
}  // namespace
}  // namespace tables
