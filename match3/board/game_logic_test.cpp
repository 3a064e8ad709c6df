/*
 * Pins down the level object's geometry, seeding, time conversion, message frames, board set-up
 * and row walks, and the counters that number new items. Some cases build a bare GameLogic, others
 * run a small text board through the fixture. The clock seed source and the logic frame rate are
 * static, so the tests that change them put them back.
 */
#include "match3/board/game_logic.h"

#include <gtest/gtest.h>

#include "match3/rules/swap_tip_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/message_share_data.h"
#include "match3/core/hash_code_generator.h"
#include "match3/items/color_item.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace game_logic_test {

TEST(GameLogic, BoardOffsetPutsTheMiddleOfTheUsedCellsAtTheOrigin) {
    GameLogic logic;
    logic.initGeometry(9, 12, 5, 1, 7, 2, 9);
    const Point a = logic.getXY(4, 5), b = logic.getXY(4, 6);
    // Used rows 1 to 7 have their middle at row 4 and used columns 2 to 9 at 5.5, so columns 5 and
    // 6 lie at equal distances on either side of x = 0.
    EXPECT_FLOAT_EQ((a.x + b.x) / 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(a.y, 0.0f);
    EXPECT_FLOAT_EQ(logic.getXY(-1, 0).y - logic.getXY(0, 0).y, 0.8f);  // also outside the board
    EXPECT_EQ(logic.getCell(-1, 0), nullptr);
    EXPECT_FALSE(logic.isValidRowCol(0, 12));
}

TEST(GameLogic, ASeedBelowOneIsDrawnFromTheClockAndRecorded) {
    GameLogicBridge::SetClockSeedSource([] { return 12345u; });
    GameLogic a, b;
    a.initGeometry(9, 9, 0, 0, 8, 0, 8);
    // Seeds 0 and -3 both count as below one, and the fixed clock makes both levels draw the same
    // seed.
    b.initGeometry(9, 9, -3, 0, 8, 0, 8);
    // Both seeds are drawn by now, so the source can be cleared before the checks.
    GameLogicBridge::SetClockSeedSource(nullptr);
    EXPECT_EQ(a.levelSeed(), b.levelSeed());
    EXPECT_GE(a.levelSeed(), 0);
    EXPECT_LE(a.levelSeed(), 2147483645);
    EXPECT_EQ(a.levelStart.seed, a.levelSeed());
    GameLogic c;
    c.initGeometry(9, 9, 42, 0, 8, 0, 8);
    EXPECT_EQ(c.levelSeed(), 42);
    EXPECT_EQ(c.randomizer.seed(), 42);
}

TEST(GameLogic, TimeConversions) {
    EXPECT_NEAR(GameLogic::OriFrameToTime(16), 0.2667f, 1e-4f);
    EXPECT_EQ(GameLogic::TimeToMsTime(0.1f), 100);
    EXPECT_EQ(GameLogic::TimeToMsTime(0.0025f), 2);  // halves to even
    EXPECT_EQ(GameLogic::TimeToFallMsTime(0.1f), 96);
    EXPECT_FLOAT_EQ(GameLogic::FrameToTime(30), 0.5f);
    EXPECT_EQ(GameLogic::TimeToFrame(0.5f), 30);
    GameLogic::LogicFrameRate = 2;
    // At rate 2 a logic frame lasts twice as long: 30 frames take 1.0 second instead of 0.5, and
    // half a second holds 15 frames instead of 30.
    EXPECT_FLOAT_EQ(GameLogic::FrameToTime(30), 1.0f);
    EXPECT_EQ(GameLogic::TimeToFrame(0.5f), 15);
    GameLogic::LogicFrameRate = 1;
}

TEST(GameLogic, MessagesNeedAnOpenFrameAndShareDataCountsUp) {
    GameLogic logic;
    MessageManager& view = testing::LogicToView(logic);
    // No frame is open here, so this message is dropped; the view later receives just 3 and 4.
    // Share data needs no open frame and takes ids 0 and 1.
    logic.ProducerAddMessage(RemoveItemViewStruct{1});
    EXPECT_EQ(logic.ProducerAddShareData(std::make_shared<OnItemBaseDataExecClipShareData>()), 0u);
    EXPECT_EQ(logic.ProducerAddShareData(std::make_shared<OnItemBaseDataExecClipShareData>()), 1u);
    logic.RunLogicFrame();  // a frame without messages is not handed to the view
    EXPECT_FALSE(view.ConsumeReady());
    EXPECT_EQ(view.ProduceCount(), 0);
    logic.beginProducerFrame(0, logic.Frame());
    logic.ProducerAddMessage(std::vector<RemoveItemViewStruct>{{3}, {4}});
    logic.endProducerFrame();
    ASSERT_TRUE(view.ConsumeReady());  // the view was waiting: handed over at once
    EXPECT_EQ(view.GetConsumeFrameCount(), 1);
    auto removes = testing::TakeMessages<RemoveItemViewStruct>(logic);
    ASSERT_EQ(removes.size(), 2u);
    EXPECT_EQ(removes[1].hashCode, 4);
    EXPECT_EQ(logic.Frame(), 0);  // no state that needs time
    // The view asks for id 0 to go; the logic's next frame close releases it.
    view.ShareDataManager().AddRequestRelease(0u);
    view.ShareDataManager().BatchReleaseShareData();
    // The view's batch release alone does not remove the data; id 0 stays readable until the logic
    // closes its next frame.
    EXPECT_NE(view.ShareDataManager().GetReadOnly(0), nullptr);
    logic.RunLogicFrame();
    EXPECT_EQ(view.ShareDataManager().RegisteredCount(), 1);
    EXPECT_EQ(view.ShareDataManager().GetReadOnly(0), nullptr);
    EXPECT_NE(view.ShareDataManager().GetReadOnly(1), nullptr);
}

TEST(GameLogic, InitBoardRunsOnceAndTheMatchRectangleReachesTheLogics) {
    auto record = testing::MakeLevel({"..", ".."});
    testing::RunningLevel level(record.get());
    GameLogic& l = *level.logic;
    auto* first = l.getCell(0, 0);
    l.initBoard();
    // The same address shows that a second initBoard leaves the existing cells in place.
    EXPECT_EQ(l.getCell(0, 0), first);
    l.setMatchRect(1, 2, 3, 4);
    EXPECT_EQ(l.swapTipLogic->matchMinRow, 1);
    // Row 2, column 4 lies outside the 2x2 board yet inside the rectangle: inMatchRect tests the
    // rectangle alone, so it does not promise a cell.
    EXPECT_TRUE(l.inMatchRect(2, 4));
    EXPECT_FALSE(l.inMatchRect(0, 4));
    // All four pieces count, although the rectangle now leaves out row 0.
    EXPECT_EQ(l.GetItemCount(ItemType::Color), 4);
}

TEST(GameLogic, RowWalksSeeTheCellsGetCellGives) {
    auto record = testing::MakeLevel({"...", "..."});
    testing::RunningLevel level(record.get());
    const GameLogic& l = *level.logic;
    ASSERT_EQ(l.cellColLimit(), 3);
    EXPECT_EQ(l.cellRow(-1), nullptr);
    EXPECT_EQ(l.cellRow(2), nullptr);
    for (int32_t row = 0; row < 2; ++row) {
        ASSERT_NE(l.cellRow(row), nullptr);
        for (int32_t col = 0; col < l.cellColLimit(); ++col) {
            EXPECT_EQ(l.cellRow(row)[col], l.getCell(row, col));
            EXPECT_NE(l.cellRow(row)[col], nullptr);
        }
        EXPECT_EQ(l.getCell(row, l.cellColLimit()), nullptr);  // a row walk stops there too
    }
}

TEST(HashCodeGenerator, CountersRestartWithEveryLevelAndTheFirstItemIsTwo) {
    // Moving the counters on first makes sure the 2s below come from a restart and not from an
    // untouched counter.
    HashCodeGenerator::GenHashCode();
    ViewGUIDGenerator::GenGUID();
    {
        GameLogic logic;
        EXPECT_EQ(ViewGUIDGenerator::GenGUID(), 2);
        EXPECT_EQ(GUIDGenerator::GenGUID(), 2);
        auto piece = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
        EXPECT_EQ(piece->GetHashCode(), 2);
        EXPECT_EQ(ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false)->GetHashCode(), 3);
    }
    GameLogic again;
    // The number 2 is handed out again, so hash codes tell items apart only within one level.
    EXPECT_EQ(ColorItem::GetItem(0, 0, ColorType::Color2, DataIdSource::Init, false)->GetHashCode(), 2);
}

}  // namespace game_logic_test
}  // namespace
}  // namespace Core
