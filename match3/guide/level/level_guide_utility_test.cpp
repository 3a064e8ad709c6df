/*
 * Checks kind parsing, hiding by covers, side highlights and dialog placement, mostly on the
 * fixture's board. Tests change single cells and then compare the resulting position text, so both
 * the set of positions and their order are fixed by the expectations.
 */
#include "match3/guide/level/level_guide_utility.h"

#include <gtest/gtest.h>

#include "match3/guide/testing/level_guide_fixture.h"

namespace Core {
namespace {
namespace level_guide_utility_test {

using guide_testing::LevelGuideTest;

class LevelGuideUtilityTest : public LevelGuideTest {
protected:
    // Runs the whole path from kind names to position text over the running level, as "2,3;2,2"
    // for two cells.
    std::string Highlights(const std::string& kinds) {
        RowColSet out;
        LevelGuideUtility::GetItemTypeStrPos(LevelGuideUtility::StringToItemTypes(kinds), out);
        return LevelGuideUtility::RowColArrayToStr(out.Items());
    }
    // Dereferences the board without a check, so it needs the level that the fixture keeps
    // running.
    bool Visible(const std::string& kinds) {
        return LevelGuideUtility::CheckChessBoard(*LevelGuideUtility::CurrentBoard(),
                                                  LevelGuideUtility::StringToItemTypes(kinds));
    }
};

TEST_F(LevelGuideUtilityTest, KindListsReadNamesAndNumbers) {
    // Covers blanks around a name, an entry of blanks alone, a kind given by number and a trailing
    // comma in one text.
    EXPECT_EQ(LevelGuideUtility::StringToItemTypes(" Jam , ,60002,"),
              (std::set<ItemType>{ItemType::Jam, ItemType::IceBall}));
    EXPECT_TRUE(LevelGuideUtility::StringToItemTypes("").empty());
    EXPECT_EQ(LevelGuideUtility::StringToItemTypes("NoSuchKind,Jam"), std::set<ItemType>{ItemType::Jam});
    // The unknown name is the one entry logged so far; empty entries are skipped silently.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(LevelGuideUtilityTest, CoversHideWhatLiesUnderThem) {
    Place(2, 3, ItemType::Jam);
    EXPECT_EQ(Highlights("Jam"), "2,3");
    EXPECT_TRUE(Visible("Jam"));
    Place(2, 3, ItemType::CurtainMap);
    EXPECT_EQ(Highlights("Jam"), "");
    EXPECT_FALSE(Visible("Jam"));
    // The cover itself stays visible.
    EXPECT_EQ(Highlights("CurtainMap"), "2,3");
    // An unused cell never counts; an empty list skips every cell.
    Cell(2, 3).isUsed = false;
    EXPECT_EQ(Highlights("CurtainMap"), "");
    EXPECT_FALSE(Visible(""));
}

TEST_F(LevelGuideUtilityTest, IceBallOfLevelTwoHidesGameItems) {
    // Lies just inside the game-item range, the only range an ice ball can hide.
    const ItemType piece = static_cast<ItemType>(40001);
    for (int32_t level : {1, 2}) {
        CellData cell;
        cell.isUsed = true;
        // The ice ball and the piece share one cell, and only the level differs between the two
        // rounds: 1 leaves the piece visible, 2 hides it.
        cell.itemDatas = {{ItemType::IceBall, level}, {piece, 0}};
        EXPECT_EQ(LevelGuideUtility::IsInvisibleItem(piece, cell), level == 2) << level;
        // Kinds outside the game items are not hidden by the ice ball.
        EXPECT_FALSE(LevelGuideUtility::IsInvisibleItem(ItemType::IceBall, cell));
    }
}

TEST_F(LevelGuideUtilityTest, SideKindsAddTheNeighbourAcross) {
    const ItemType fence = ItemType::Jam;  // any kind works as a side kind here
    Cell(2, 3).leftBorder.itemType = fence;
    EXPECT_EQ(Highlights("Jam"), "2,3;2,2");
    // Put back to the default so that the second half sees matches at 5,5 alone.
    Cell(2, 3).leftBorder.itemType = {};
    Cell(5, 5).topBorder.itemType = fence;
    Cell(5, 5).rightBorder.itemType = fence;
    // The cell matches through two sides and its contents. Right adds 5,5 and 5,6, top adds 4,5,
    // and the repeated 5,5 is refused, so the item itself adds nothing.
    Place(5, 5, fence);
    EXPECT_EQ(Highlights("Jam"), "5,5;5,6;4,5");
}

TEST_F(LevelGuideUtilityTest, PositionTextAndDialogPlace) {
    EXPECT_EQ(LevelGuideUtility::RowColArrayToStr({}), "");
    EXPECT_EQ(LevelGuideUtility::RowColArrayToStr({RowCol(2, 3), RowCol(2, 4)}), "2,3;2,4");
    struct Case {
        std::vector<RowCol> highlights;
        RowCol expected;
    } cases[] = {
        {{}, RowCol(4, 4)},
        {{RowCol(4, 4)}, RowCol(2, 4)},
        {{RowCol(1, 2), RowCol(1, 3), RowCol(1, 4), RowCol(1, 5), RowCol(1, 6)}, RowCol(4, 4)},
    };
    // Five highlights along row 1 still give 4,4, since a dialog there reaches up to row 3 only.
    for (const Case& c : cases) {
        const RowCol at = LevelGuideUtility::GetDialogPos(&c.highlights);
        EXPECT_EQ(at, c.expected) << LevelGuideUtility::RowColArrayToStr(c.highlights);
    }
    EXPECT_EQ(LevelGuideUtility::GetDialogPos(nullptr), RowCol(4, 4));
}

}  // namespace level_guide_utility_test
}  // namespace
}  // namespace Core
