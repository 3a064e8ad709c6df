// Mats, reels and curtains: one item over many cells, laid by their groups
// (or the board set-up) and worn back cell by cell; and glass covers laid by
// their group.

#include <gtest/gtest.h>

#include <vector>

#include "match3/effects/groups/cover_item_groups.h"
#include "match3/items/map_items.h"
#include "match3/items/special_items.h"
#include "match3/level/level_data.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace multi_cell_covers_test {

using testing::HitTables;
using testing::ItemLevel;
using testing::ViewParams;

constexpr int32_t kCalc = 3700;     // damage from the hit cell
constexpr int32_t kPlain = 3701;    // one level
constexpr int32_t kDestroy = 3702;  // to level 0

// Hit tables shared by the tests below. Each test builds them before its level, so the hit ids
// already have their rows when the first hit lands.
struct CoverTables {
    CoverTables() {
        tables.hit(kCalc, 0, 0, {}, DamageType::CalculateDamage);
        tables.hit(kPlain);
        tables.hit(kDestroy, 0, 0, {}, DamageType::Destroy);
        for (ItemType t : {ItemType::Mat, ItemType::ReelMap, ItemType::CurtainMap})
            tables.row(t, {kCalc, kPlain, kDestroy});
        // A plain hit takes no level off a curtain by itself. Its level follows the collected
        // count instead, as the curtain test shows when one collected piece out of two leaves
        // level 1.
        tables.row(ItemType::CurtainMap, {kPlain}).needSubLevel = false;
        // The glass cover needs a row for both stages: it starts in ClosedStage and goes on taking
        // the same hit id until it breaks.
        for (ItemStage stage : {ItemStage::DefaultStage, ItemStage::ClosedStage})
            tables.row(ItemType::GlassCoverMap, {kPlain}, stage).needSubLevel = false;
        tables.apply();
    }
    HitTables tables;
};

// Keeps only a pointer to the record, so the record must outlive the group's Init; the tests hold
// it in a local variable.
ItemGroupInitData With(const itemData& record) {
    ItemGroupInitData data;
    data.record = &record;
    return data;
}

HitProperty By(HitSource source) { return HitProperty(source, ColorType::None, HitSource::None, -1); }

bool Holds(ItemLevel& level, int32_t r, int32_t c, ItemType type) {
    return level.cell(r, c)->getItemByType(type) != nullptr;
}

// The mat covers four rows of two cells and has one level per row. The hit on row 2 is worth three
// levels, rows 0, 1 and 2, so the level goes from 4 to 1 although only one cell was hit.
TEST(MatCover, AHitNextToTheAnchorCutsTheFarLinesFirstAndForbidsByHitSource) {
    CoverTables tables;
    ItemLevel level({"12", "23", "31", "12"});
    LevelData::MatItemData record;
    record.direction = 1;  // Top: anchored bottom-right, cut from the top
    record.path = std::vector<RowCol>{RowCol(0, 0), RowCol(3, 1)};
    MatItemGroup group;
    // The group lays its item inside a running frame, not straight from the test body.
    level.inFrame([&] { group.Init(With(record)); });
    auto* mat = dynamic_cast<MatMapItem*>(group.mat());
    ASSERT_NE(mat, nullptr) << "the group lays the mat through its kind's maker";
    EXPECT_EQ(mat->getRowCol(), RowCol(3, 1));
    EXPECT_EQ(mat->level(), 4);
    EXPECT_EQ(mat->rowToRemove, 0);
    // The effect range is the anchor row, listed from the anchor cell outwards.
    EXPECT_EQ(mat->destroyEffectRange, (std::vector<RowCol>{{3, 1}, {3, 0}}));
    EXPECT_EQ(mat->m_itemGroup(), &group);

    level.hit(kCalc, 2, 0, By(HitSource::Line));
    EXPECT_EQ(mat->level(), 1);
    // The covered cells shrink with the mat, so only the anchor row is still listed.
    EXPECT_EQ(mat->wholeCellPos(), (std::vector<RowCol>{{3, 0}, {3, 1}}));
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(Holds(level, r, c, ItemType::Mat), r == 3) << r << c;
    // Rows 0 and 1 went with the cell's count (no source), row 2 with the line piece's hit.
    level.frames(13);
    // Losing the mat item and getting the cell back are separate steps. Row 2 holds no mat by now,
    // yet its locks are still on after 13 frames, while those of rows 0 and 1 are gone.
    EXPECT_EQ(level.cell(0, 0)->forbidHit, 0);
    EXPECT_EQ(level.cell(1, 1)->forbidFall, 0);
    EXPECT_EQ(level.cell(2, 0)->forbidHit, 1);
    EXPECT_EQ(level.cell(2, 0)->forbidFall, 1);
    // This makes 40 frames since the hit, long enough for the hold left by the line piece to end.
    level.frames(27);
    EXPECT_EQ(level.cell(2, 0)->forbidHit, 0);
    EXPECT_EQ(level.cell(3, 0)->forbidFall, 1) << "the anchor line still lies under the mat";

    // The last level goes with a hit that names no line source, so 13 frames are enough to free
    // the anchor row.
    level.hit(kPlain, 3, 0);
    level.frames(13);
    for (int32_t c = 0; c < 2; ++c) {
        EXPECT_FALSE(Holds(level, 3, c, ItemType::Mat));
        EXPECT_EQ(level.cell(3, c)->forbidFall, 0);
        EXPECT_EQ(level.cell(3, c)->forbidMatch, 0);
    }
}

// The sideways mat is cut by columns, so a rectangle of two rows by three columns has level 3, not
// 2.
TEST(MatCover, AMatBrokenAtOnceFreesEveryLineItStillCovered) {
    CoverTables tables;
    ItemLevel level({"123", "231"});
    LevelData::MatItemData record;
    record.direction = 4;  // Right: anchored top-left, cut from the right
    record.path = std::vector<RowCol>{RowCol(0, 0), RowCol(1, 2)};
    MatItemGroup group;
    level.inFrame([&] { group.Init(With(record)); });
    auto* mat = dynamic_cast<MatMapItem*>(group.mat());
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->level(), 3);
    mat->GetViewData();
    int32_t w = 0, h = 0;
    mat->viewDatabases.TryGetValue(ViewDatabasesKey::MatWidth, w);
    mat->viewDatabases.TryGetValue(ViewDatabasesKey::MatHeight, h);
    // Width counts the cells along one cut line (2) and height the number of lines (3), whichever
    // way the mat lies on the board.
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(2, 3)) << "a sideways mat swaps its view size";

    // One hit takes the level from 3 to 0, so all six cells must come free together, not just the
    // column that was hit.
    level.hit(kDestroy, 1, 1);
    level.frames(13);
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            EXPECT_FALSE(Holds(level, r, c, ItemType::Mat)) << r << c;
            EXPECT_EQ(level.cell(r, c)->forbidFall, 0) << r << c;
            EXPECT_EQ(level.cell(r, c)->forbidMatch, 0) << r << c;
        }
}

// The level equals the number of path cells still covered. A calculated hit at path index 2 leaves
// exactly the two cells before it, so 5 drops to 2.
TEST(ReelCover, AHitAtPathIndexTwoReleasesTheFarEndDownToIt) {
    CoverTables tables;
    ItemLevel level({"12345"});
    LevelData::ReelItemData record;
    record.path = std::vector<RowCol>{RowCol(0, 0), RowCol(0, 1), RowCol(0, 2), RowCol(0, 3), RowCol(0, 4)};
    ReelItemGroup group;
    level.inFrame([&] { group.Init(With(record)); });
    auto* reel = dynamic_cast<ReelMapItem*>(group.reel());
    ASSERT_NE(reel, nullptr);
    EXPECT_EQ(reel->level(), 5);
    EXPECT_TRUE(reel->IsLineItem());
    EXPECT_EQ(reel->direction, Dir::Right);
    EXPECT_EQ(reel->currentGroup(), &group);

    level.hit(kCalc, 0, 2);
    EXPECT_EQ(reel->level(), 2);
    const std::vector<RowCol>* range = nullptr;
    ASSERT_TRUE(reel->viewDatabases.TryGetValue(ViewDatabasesKey::ItemRangeCellList, range));
    // The released cells are listed from the far end back to the hit cell, the order in which the
    // reel rolls up.
    EXPECT_EQ(*range, (std::vector<RowCol>{{0, 4}, {0, 3}, {0, 2}}));
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(Holds(level, 0, c, ItemType::ReelMap), c < 2) << c;
    int32_t index = 0, count = 0;
    reel->GetNeedAverageLevelData(RowCol(0, 1), index, count);
    // The index is 1-based and the count covers only what is left: (0, 1) is second of the two
    // remaining cells, no longer of five.
    EXPECT_EQ(std::make_pair(index, count), std::make_pair(2, 2));
    std::vector<RowCol> scoring;
    reel->GetSelfWholeCells(scoring);
    EXPECT_EQ(scoring, (std::vector<RowCol>{{0, 0}, {0, 1}}));

    // Index 0 is the start of the path, so this hit releases the rest. The fall locks are checked
    // with no frames in between: a reel lets go of its cells at once, unlike the mat.
    level.hit(kCalc, 0, 0);
    for (int32_t c = 0; c < 5; ++c) {
        EXPECT_FALSE(Holds(level, 0, c, ItemType::ReelMap)) << c;
        EXPECT_EQ(level.cell(0, c)->forbidFall, 0) << c;
    }
}

// Two curtains of two by two cells that share the cell (1, 1), laid by the board set-up from the
// level data and not by a group.
ItemLevel CurtainLevel() {
    return ItemLevel({"123", "312", "231"}, [](LevelData& d) {
        LevelData::CurtainItemData first;
        first.row = first.col = 0;
        first.path = std::vector<RowCol>{RowCol(0, 0), RowCol(1, 1)};
        first.target = LevelData::IdNumItem{3, 2};
        LevelData::CurtainItemData second;
        second.row = second.col = 1;
        second.path = std::vector<RowCol>{RowCol(1, 1), RowCol(2, 2)};
        // A FourItem counts towards id 110 and a row LineItem does not, as the delay test below
        // checks.
        second.target = LevelData::IdNumItem{110, 1};
        d.curtains = {first, second};
    });
}

TEST(CurtainCover, CoversItsRectangleAndOpensWhenItsGoalIsCollected) {
    CoverTables tables;
    ItemLevel level = CurtainLevel();
    auto* first = level.cell(0, 0)->getItemByType<CurtainMapItem>(ItemType::CurtainMap);
    // At the shared cell the lookup gives the second curtain, though the first one covers that
    // cell as well.
    auto* second = level.cell(1, 1)->getItemByType<CurtainMapItem>(ItemType::CurtainMap);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Holds a reference so that the curtain can still be read after it has opened and left its
    // cells.
    std::shared_ptr<Item> keep = first->self();
    EXPECT_EQ(first->whole, (std::vector<RowCol>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(level.cell(1, 0)->getItemByType(ItemType::CurtainMap), first);
    // forbidFall is a count, not a flag: each curtain adds one, and the cell can fall only when
    // both are gone.
    EXPECT_EQ(level.cell(1, 1)->forbidFall, 2) << "both curtains hold the shared cell; the second alone is in it";
    EXPECT_EQ(first->firstCustomData(), 2);
    EXPECT_EQ(first->curtainTargetId(), 3);
    EXPECT_EQ(first->needNum(), 2);

    std::vector<RowCol> scoring;
    first->GetWholeAddIncomeCells(scoring);
    // The result takes in matching pieces outside the curtain too: (0, 2) and (2, 1) are not among
    // its four cells.
    EXPECT_EQ(scoring, (std::vector<RowCol>{{0, 2}, {1, 0}, {2, 1}})) << "only cells with a colour-3 piece";

    level.hit(kPlain, 1, 0, By(HitSource::Hammer));
    EXPECT_EQ(first->collectedNum(), 1);
    EXPECT_EQ(first->level(), 1);
    EXPECT_TRUE(Holds(level, 0, 1, ItemType::CurtainMap));
    // The layout has a colour-2 piece at (0, 1), yet this hammer hit completes the goal of two.
    level.hit(kPlain, 0, 1, By(HitSource::Hammer));
    EXPECT_TRUE(first->collectFinish);
    for (RowCol rc : {RowCol(0, 0), RowCol(0, 1), RowCol(1, 0)}) EXPECT_FALSE(Holds(level, rc.row, rc.col, ItemType::CurtainMap));
    EXPECT_EQ(level.cell(1, 1)->getItemByType(ItemType::CurtainMap), second);
    level.frames(2);
    EXPECT_EQ(level.cell(0, 0)->forbidFall, 0);
    // The first curtain has given back its share of the count at the common cell, and the second
    // still holds its own.
    EXPECT_EQ(level.cell(1, 1)->forbidFall, 1);
}

TEST(CurtainCover, AFinishedCollectionFliesTheCurtainOffAfterItsDelay) {
    CoverTables tables;
    ViewParams params;
    // A short delay of 0.1 keeps the test brief, while 3 frames still fall inside it and 9 frames
    // in all go past it.
    params.set(ItemType::CurtainMap, {{"CollectDelayTime", 0.1f}});
    ItemLevel level = CurtainLevel();
    auto* second = level.cell(1, 1)->getItemByType<CurtainMapItem>(ItemType::CurtainMap);
    ASSERT_NE(second, nullptr);
    std::shared_ptr<Item> keep = second->self();
    std::shared_ptr<Item> four = FourItem::getItem(0, 0, false, false);
    std::shared_ptr<Item> line = LineItem::getItem(LineType::Row, 0, 0, false, false);
    EXPECT_TRUE(second->isEffectTarget(four.get()));
    EXPECT_FALSE(second->isEffectTarget(line.get()));

    // Finishes the collection directly, with no piece collected first; the goal must still read as
    // met at the end.
    level.inFrame([&] { second->CollectFinish(); });
    EXPECT_TRUE(second->collectFinish);
    level.frames(3);
    EXPECT_TRUE(Holds(level, 2, 2, ItemType::CurtainMap)) << "still waiting for its delay";
    level.frames(6);
    for (RowCol rc : {RowCol(1, 1), RowCol(1, 2), RowCol(2, 1), RowCol(2, 2)})
        EXPECT_FALSE(Holds(level, rc.row, rc.col, ItemType::CurtainMap)) << rc.row << rc.col;
    EXPECT_EQ(second->collectedNum(), second->needNum());
}

// The record gives only two opposite corners, and the group fills the three by three square
// between them with separate pieces.
TEST(GlassCoverGroupLaid, PiecesLaidByTheGroupBreakAsOne) {
    CoverTables tables;
    ItemLevel level({"123", "231", "312"});
    LevelData::GlassCoverData record;
    record.path = std::vector<RowCol>{RowCol(0, 0), RowCol(2, 2)};
    GlassCoverGroup group;
    level.inFrame([&] { group.Init(With(record)); });
    auto* centre = level.cell(1, 1)->getItemByType<GlassCoverMapItem>(ItemType::GlassCoverMap);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->itemStage(), ItemStage::ClosedStage);
    // In a square of nine the centre is the only cell that does not touch the border.
    EXPECT_EQ(*centre->notEdgeRowCol, (std::vector<RowCol>{{1, 1}}));
    // All five hits land on one corner, so the other eight cells can only clear if the pieces
    // share their damage.
    for (int i = 0; i < 5; ++i) level.hit(kPlain, 0, 2);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            EXPECT_FALSE(level.cell(r, c)->isGlassCover()) << r << c;
            EXPECT_EQ(level.cell(r, c)->forbidFall, 0) << r << c;
        }
}

}  // namespace multi_cell_covers_test
}  // namespace
}  // namespace Core
