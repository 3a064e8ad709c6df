// Props by id and the furniture type list.

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "tables/character_tables.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace character_tables_test {

// Each row stands for one case: a repeated id, an empty name, an absent name, a HandType past the
// enum, a refused path, and an id that lookups reject even though the row exists.
TEST(HandObjectIndex, FirstRowOfAnIdWinsAndOnlyUsableRowsGiveAProp) {
    testing::TableFolder folder;
    folder.Put(HandObjectIndex::kTableName, samples::HandObjects({
                                                {1, "Props/Cup", 1, 0.5f},
                                                {1, "Props/Late", 0, 0.f},
                                                {2, "", 0, 0.f},
                                                {3, std::nullopt, 0, 0.f},
                                                {4, "Props/Hat", 4, 0.f},
                                                {5, "../../secret", 0, 0.f},
                                                {0, "Props/Zero", 0, 0.f},
                                            }));
    HandObjectIndex index(folder.manager);
    EXPECT_EQ(index.GetHandObject(1), nullptr);  // not built yet
    ASSERT_TRUE(index.InitHandObjectIdMap());
    // Capturing starts after the map is built, so the line count below covers the PropAsset
    // lookups alone.
    engine::ScopedLogCapture log;
    EXPECT_EQ(index.PropAsset(1), "Props/Cup");
    // A fade of 0.5 belongs to the first row with id 1; the later one has 0, so this also shows
    // which row won.
    EXPECT_EQ(index.GetHandObject(1)->FadeInTime(), 0.5f);
    EXPECT_EQ(index.PropAsset(2), std::nullopt);
    EXPECT_EQ(index.PropAsset(3), std::nullopt);
    EXPECT_EQ(log.Lines().size(), 0u);  // no name is no prop, not a fault
    EXPECT_EQ(index.PropAsset(5), std::nullopt);
    // The refusal is logged with the table, the row's id and the column, which is what someone
    // fixing the data needs to find it.
    EXPECT_TRUE(log.Contains("HandObject/HandObjectConfig.bin: row 5: HandObjectName"));
    EXPECT_EQ(index.GetHandObject(0), nullptr);  // id 0 is no request
    EXPECT_EQ(index.GetHandObject(9), nullptr);
    EXPECT_EQ(HandObjectIndex::Bone(*index.GetHandObject(1)), HandType::RightHand);
    // The row itself is still found; only its bone is refused.
    EXPECT_EQ(HandObjectIndex::Bone(*index.GetHandObject(4)), std::nullopt);  // HandType 4: never shown
}

// Runs three reads on one object, replacing the table between them: empty, then two types, then a
// different one that must be ignored.
TEST(FurnitureTypeData, CopiesRowsInOrderOnceAndRetriesAnEmptyList) {
    testing::TableFolder folder;
    folder.Put(FurnitureTypeData::kTableName, samples::FurnitureTypes({}));
    FurnitureTypeData data(folder.manager);
    data.GetFurTypeBin();
    EXPECT_TRUE(data.Types().empty());
    EXPECT_FALSE(folder.manager.IsCached(FurnitureTypeData::kTableName));  // the holder was given back

    // The new table is seen only because the empty one was released; a holder kept from the first
    // call would still serve the old data.
    folder.Put(FurnitureTypeData::kTableName, samples::FurnitureTypes({{7, "Sofa"}, {3, std::nullopt}}));
    data.GetFurTypeBin();
    ASSERT_EQ(data.Types().size(), 2u);
    EXPECT_EQ(data.Types()[0].TypeID, 7);
    EXPECT_EQ(data.Types()[0].TypeName, "Sofa");
    // An absent name is copied as an empty string.
    EXPECT_EQ(data.Types()[1].TypeName, "");
    // The sample gives no Bubble, so this 1 is a default filled in before the copy. The struct's
    // own default is 0, which would show here if the column were not copied.
    EXPECT_EQ(data.Types()[1].Bubble, 1);
    folder.Put(FurnitureTypeData::kTableName, samples::FurnitureTypes({{9, "Other"}}));
    data.GetFurTypeBin();
    // The count stays at 2 because the third table, with its single row, is not read.
    EXPECT_EQ(data.Types().size(), 2u);  // already holds types

    // A separate folder and object, as the first list is already filled. The table is put in the
    // local place only, so finding Desk shows that inEditor reads from there.
    testing::TableFolder editor;
    editor.PutLocal(FurnitureTypeData::kTableName, samples::FurnitureTypes({{1, "Desk"}}));
    FurnitureTypeData local(editor.manager);
    local.GetFurTypeBin(true);
    ASSERT_EQ(local.Types().size(), 1u);
    EXPECT_EQ(local.Types()[0].TypeName, "Desk");
}

}  // namespace character_tables_test
}  // namespace
}  // namespace tables
