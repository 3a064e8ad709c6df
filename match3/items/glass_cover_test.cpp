// Glass covers: a rectangle of pieces that breaks as one, and the class-wide
// rectangles, which start empty with every level.

#include <gtest/gtest.h>

#include "match3/items/map_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace glass_cover_test {

using testing::HitTables;
using testing::ItemLevel;

constexpr int32_t kHit = 3400;

// Tests that hit declare this before their level; the one-row test hits nothing and goes without
// it.
struct GlassTables {
    GlassTables() {
        tables.hit(kHit);
        // The piece lowers its own level; its hit data must not lower it again.
        for (ItemStage stage : {ItemStage::DefaultStage, ItemStage::ClosedStage})
            tables.row(ItemType::GlassCoverMap, {kHit}, stage).needSubLevel = false;
        tables.apply();
    }
    HitTables tables;
};

GlassCoverMapItem* Glass(ItemLevel& level, int32_t r, int32_t c) {
    return level.cell(r, c)->getItemByType<GlassCoverMapItem>(ItemType::GlassCoverMap);
}

// One 3 by 4 cover fills the board. The test checks the starting state, then wears down a single
// corner piece and expects the whole cover to go.
TEST(GlassCover, OnlyInnerPiecesStartClosedAndOnePieceWornThroughBreaksAll) {
    GlassTables tables;
    ItemLevel level({"....", "....", "...."});
    int32_t g = -1;
    level.inFrame([&] { g = GlassCoverMapItem::LayGlassCover(RowCol(0, 0), RowCol(2, 3), nullptr); });
    int closed = 0;
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c) {
            GlassCoverMapItem* piece = Glass(level, r, c);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->level(), 5);
            EXPECT_TRUE(level.cell(r, c)->isForbidFall());
            EXPECT_TRUE(level.cell(r, c)->isForbidMatch());
            // Inner means touching no side of the rectangle: rows 0 to 2 leave row 1, columns 0 to
            // 3 leave columns 1 and 2, hence 2 closed pieces out of 12.
            const bool inner = r == 1 && (c == 1 || c == 2);
            EXPECT_EQ(piece->itemStage() == ItemStage::ClosedStage, inner) << r << c;
            EXPECT_EQ(piece->firstCustomData(), inner ? 1 : 0);
            EXPECT_EQ(piece->_shouldCreatSweepEffect, r == 1 && c == 1);
            closed += inner ? 1 : 0;
        }
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(*Glass(level, 0, 0)->notEdgeRowCol, (std::vector<RowCol>{{1, 1}, {1, 2}}));
    std::vector<RowCol> scoring;
    // An edge piece lists the inner cells first and then its own cell.
    Glass(level, 0, 3)->GetSelfWholeCells(scoring);
    EXPECT_EQ(scoring, (std::vector<RowCol>{{1, 1}, {1, 2}, {0, 3}}));

    int destroyed = 0;
    // The comparison adds 0 or 1, so destroyed items of other kinds do not count.
    level.L().gameEvents.onItemDestroy += [&](Item* item) { destroyed += item->itemType == ItemType::GlassCoverMap; };
    // Level is kept per piece: four hits take (2, 3) from 5 to 1 while (0, 0) stays at 5, and the
    // fifth hit breaks the cover.
    for (int i = 0; i < 4; ++i) level.hit(kHit, 2, 3);
    EXPECT_EQ(Glass(level, 2, 3)->level(), 1);
    EXPECT_EQ(Glass(level, 0, 0)->level(), 5);
    level.hit(kHit, 2, 3);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c) {
            EXPECT_FALSE(level.cell(r, c)->isGlassCover()) << r << c;
            EXPECT_FALSE(level.cell(r, c)->isForbidFall());
            EXPECT_FALSE(level.cell(r, c)->isForbidMatch());
        }
    EXPECT_EQ(destroyed, 1) << "the break counts once, at the piece that was worn through";
    EXPECT_EQ(g, 0);
}

TEST(GlassCover, AOneRowCoverHasNoInnerPieces) {
    ItemLevel level({"...."});
    level.inFrame([&] { GlassCoverMapItem::LayGlassCover(RowCol(0, 0), RowCol(0, 3), nullptr); });
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(Glass(level, 0, c)->itemStage(), ItemStage::DefaultStage);
        // The list exists but is empty, since a single row lies wholly on the edge.
        EXPECT_TRUE(Glass(level, 0, c)->notEdgeRowCol->empty());
    }
    int32_t factor = 0;
    std::string name;
    Glass(level, 0, 0)->LevelSubIncome(factor, name);
    EXPECT_EQ(factor, 1);
    EXPECT_EQ(name, "GlassCover_Decay");
}

TEST(GlassCover, ANewLevelStartsWithoutTheRectanglesOfTheLastOne) {
    GlassTables tables;
    {
        // The enclosing block ends the first level before the second is built, so rectangles could
        // carry over only through class-wide data.
        ItemLevel first({"...", "..."});
        first.inFrame([&] {
            GlassCoverMapItem::LayGlassCover(RowCol(0, 0), RowCol(1, 1), nullptr);
            GlassCoverMapItem::LayGlassCover(RowCol(0, 2), RowCol(1, 2), nullptr);
        });
        EXPECT_EQ(GlassCoverMapItem::glassCoverGroupStartEndRowCol.size(), 2u);
    }
    ItemLevel second({"...", "..."});
    EXPECT_TRUE(GlassCoverMapItem::glassCoverGroupStartEndRowCol.empty());
    int32_t g = -1;
    second.inFrame([&] { g = GlassCoverMapItem::LayGlassCover(RowCol(1, 1), RowCol(1, 2), nullptr); });
    // Numbering restarts at 0 rather than going on at 2.
    EXPECT_EQ(g, 0);
    // A stale index of the first level breaks nothing here.
    second.inFrame([&] { GlassCoverMapItem::DestroyGlassCoverGroup(1, nullptr); });
    EXPECT_TRUE(second.cell(1, 1)->isGlassCover());
    // Five hits match the starting level 5; (1, 2) is not hit itself and goes with its neighbour.
    for (int i = 0; i < 5; ++i) second.hit(kHit, 1, 1);
    EXPECT_FALSE(second.cell(1, 2)->isGlassCover());
    EXPECT_FALSE(second.cell(0, 0)->isForbidFall()) << "cells of the first level's rectangles are not touched";
}

}  // namespace glass_cover_test
}  // namespace
}  // namespace Core
