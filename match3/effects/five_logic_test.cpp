/*
 * Checks three rules of the colour bomb on small boards: which colour it picks, that the locks
 * taken while marking come back when the run is cut short, and that remembered swap cells do not
 * outlive a level. Each test builds its own board from rows of text.
 */
#include "match3/effects/five_logic.h"

#include <gtest/gtest.h>

#include "match3/effects/special_effects.h"
#include "match3/effects/super_pinwheel_logic.h"
#include "match3/items/special_items.h"
#include "match3/testing/effect_fixture.h"

namespace Core {
namespace {
namespace five_logic_test {

using testing::EffectBoard;

TEST(FiveLogicTest, ColourChoiceTakesTheLongestListAndTiesGoToTheLowerColour) {
    // Colours 2 and 4 both have three pieces here, colours 1 and 3 only two, so the tie between 2
    // and 4 decides the expected cells.
    EffectBoard b({"1122", "3344", "2#4#"}, [](testing::HitTables& t) { t.row(ItemType::Color, {1005}); });
    std::vector<RowCol> got;
    for (GameCell* c : FiveLogic::getMaxCells()) got.push_back(c->getRowCol());
    EXPECT_EQ(got, (std::vector<RowCol>{RowCol(0, 2), RowCol(0, 3), RowCol(2, 0)}));
    EXPECT_TRUE(FiveLogic::getCellsByColor(ColorType::Color5, false).empty());
}

TEST(FiveLogicTest, MarkedPiecesGetTheirRecycleLocksBackWhenTheRunIsDropped) {
    EffectBoard b({"1212", "2121"}, [](testing::HitTables& t) { t.row(ItemType::Color, {1005}); });
    b.params.set(ItemType::Five, {{"FiveSelectDelayTime", 0.016f}, {"FiveGenEffectItemTime", 0.5f}});
    b.L().itemEffects = &SpecialEffects::Instance();
    // The bomb takes the place of the fourth piece of colour 1, at row 1, column 3, which is why
    // three are left.
    auto* five = b.level.place(FiveItem::getItem(1, 3, false, false), 1, 3);
    std::vector<GameItem*> ones;
    for (GameCell* c : FiveLogic::getCellsByColor(ColorType::Color1, false)) ones.push_back(c->item());
    ASSERT_EQ(ones.size(), 3u);
    b.now([&] { FiveLogic::exec(five, ColorType::Color1, HitSource::Swap); });
    // Enough frames to mark all three pieces, while the run itself must still be pending so that
    // there is something to drop.
    for (int i = 0; i < 8; ++i) b.frame();
    for (GameItem* piece : ones) EXPECT_EQ(piece->recycleLock(), 1);
    // The level ends before the burst hits: every step is dropped.
    b.now([&] { b.L().fallMatchRunner->ReleaseAllActions(); });
    for (GameItem* piece : ones) EXPECT_EQ(piece->recycleLock(), 0);
    EXPECT_EQ(Effects::LiveClones(), 0);
}

TEST(FiveLogicTest, RememberedSwapCellsArePositionsClearedAtLevelSetUp) {
    {
        EffectBoard b({"12", "21"});
        FiveLogic::swapCells(b.cell(0, 0), b.cell(0, 1));
        SuperPinwheelLogic::swapCells(b.cell(1, 0), b.cell(1, 1));
        EXPECT_EQ(FiveLogic::Cell2, std::optional<RowCol>(RowCol(0, 1)));
        EXPECT_EQ(SuperPinwheelLogic::Cell1, std::optional<RowCol>(RowCol(1, 0)));
    }
    // The inner scope has ended the first board, so a position left in the statics would show
    // here.
    EffectBoard next({"12", "21"});
    EXPECT_FALSE(FiveLogic::Cell1.has_value());
    EXPECT_FALSE(FiveLogic::Cell2.has_value());
    EXPECT_FALSE(SuperPinwheelLogic::Cell1.has_value());
    EXPECT_FALSE(SuperPinwheelLogic::Cell2.has_value());
}

}  // namespace five_logic_test
}  // namespace
}  // namespace Core
