/*
 * Feeds touches to a running level and checks what comes of them: moves counted, the selected
 * cell, messages sent and pieces left on the board. The touch tests first put the level into its
 * swap state, then go through the screen touch handler, and read the held selection back from
 * cell1 of the swap touch logic. Reading messages drains them, so two tests empty the queue before
 * the touch they examine. The last two tests skip touches and call SwapLogic directly, to check
 * which pairs may swap and what a special's swap does to the board.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "match3/bus/message_structs.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/rules/swap_logic.h"
#include "match3/states/swap_touch_logic.h"
#include "match3/core/touch_check_logic.h"
#include "match3/states/game_mode.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace touch_logic_test {

using testing::BoardRows;
using testing::RulesLevel;
using testing::TakeMessages;

// Positive dy points up the board, so 90 degrees gives row -1. Cases sit just inside the sector
// edges (34.9, 55.1) and in the middle of each diagonal gap. 180 and -180 differ by a tiny dy of
// opposite sign and must both mean left.
TEST(ScreenTouchSectors, AnglesToNeighbours) {
    struct Case {
        double degrees;
        std::optional<RowCol> want;
    };
    const Case cases[] = {
        {0, RowCol(0, 1)},     {30, RowCol(0, 1)},  {34.9, RowCol(0, 1)}, {45, std::nullopt},
        {55.1, RowCol(-1, 0)}, {90, RowCol(-1, 0)}, {124.9, RowCol(-1, 0)}, {135, std::nullopt},
        {145.1, RowCol(0, -1)}, {180, RowCol(0, -1)}, {-180, RowCol(0, -1)}, {-145.1, RowCol(0, -1)},
        {-135, std::nullopt},  {-90, RowCol(1, 0)},  {-55.1, RowCol(1, 0)}, {-45, std::nullopt},
        {-34.9, RowCol(0, 1)},
    };
    for (const Case& c : cases) {
        const double a = c.degrees * 3.141592653589793 / 180.0;
        EXPECT_EQ(ScreenTouchLogic::DragDirection(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))),
                  c.want)
            << c.degrees;
    }
}

// A level waiting in its swap state for a touch.
struct TouchLevel : RulesLevel {
    using RulesLevel::RulesLevel;
    // Jumps straight to the swap state, so no fall or match frames run before the touch. Call it
    // before sending touches.
    void waitForPlayer() { L().fsm.setCurrentState(L().swapState); }
    Point at(int32_t r, int32_t c) { return L().getXY(r, c); }
    // Touches arrive inside a logic frame, like the view's messages.
    template <class F>
    void inFrame(F&& f) {
        L().beginProducerFrame(0, time);
        f();
        L().endProducerFrame();
    }
    // dx and dy are board distances from the cell's point, where 0.8 is one whole cell and
    // positive dy is up. Begin, move and end all fall in one logic frame.
    void drag(int32_t r, int32_t c, float dx, float dy) {
        const Point p = at(r, c);
        inFrame([&] {
            L().screenTouchLogic->onTouchBegin(p.x, p.y);
            L().screenTouchLogic->onTouchMoved(p.x + dx, p.y + dy);
            L().screenTouchLogic->onTouchEnded();
        });
    }
    void tap(int32_t r, int32_t c) {
        const Point p = at(r, c);
        inFrame([&] {
            L().screenTouchLogic->onTouchBegin(p.x, p.y);
            L().screenTouchLogic->onTouchEnded();
        });
    }
    int32_t movesUsed() { return L().gameMode->stepMode.useStepNum; }
    // Steps only the swap state, so matched pieces are cleared but nothing falls into the gaps.
    // The cap of 20 steps ends the loop even if the action never finishes.
    void runSwapDelay() {
        for (int i = 0; i < 20 && L().swapState->hasPendingAction(); ++i) L().swapState->updateAction();
    }
};

TEST(SwapTouch, DragThresholdAndSectors) {
    TouchLevel level({"......", "......", "1.11..", "......"});
    level.waitForPlayer();
    // Exactly half a cell is not a drag (the lifted finger only selects the piece).
    level.drag(2, 0, 0.4f, 0.0f);
    EXPECT_EQ(level.movesUsed(), 0);
    // This touch is sent by hand because it needs two moves before any end, which drag() cannot
    // do.
    const Point p = level.at(2, 0);
    level.L().screenTouchLogic->onTouchBegin(p.x, p.y);
    // 0.785398 is 45 degrees in radians. The length 0.41 is past the 0.4 threshold, so the
    // direction alone holds the drag back.
    level.L().screenTouchLogic->onTouchMoved(p.x + 0.41f * std::cos(0.785398f), p.y + 0.41f * std::sin(0.785398f));
    EXPECT_EQ(level.movesUsed(), 0);  // 45 degrees: a gap between sectors, the touch stays live
    // 0.41 toward 30 degrees drags right: the piece moves in beside the other two.
    level.L().screenTouchLogic->onTouchMoved(p.x + 0.41f * std::cos(0.523599f), p.y + 0.41f * std::sin(0.523599f));
    // The move is counted while the finger is still down and before the swap delay has run.
    EXPECT_EQ(level.movesUsed(), 1);
    level.runSwapDelay();
    // The filler took the piece's place; the three matched pieces are gone.
    EXPECT_EQ(BoardRows(level.L())[2].substr(0, 4), "3###");
}

TEST(SwapTouch, TapTapSwapsNeighboursAndMovesTheSelectionFarther) {
    TouchLevel level({"......", ".1....", "1.11..", "......"});
    level.waitForPlayer();
    SwapTouchLogic& touch = *level.L().swapState->swapTouchLogic;
    level.tap(2, 0);
    ASSERT_NE(touch.cell1, nullptr);
    level.tap(2, 3);  // two cells away: the selection moves
    EXPECT_EQ(touch.cell1, level.cell(2, 3));
    EXPECT_EQ(level.movesUsed(), 0);
    // (1,1) is two columns from (2,3), so this tap moves the selection again instead of swapping.
    // That makes (2,1), directly below, a neighbour for the next tap.
    level.tap(1, 1);
    level.tap(2, 1);  // neighbour: the swap makes three
    EXPECT_EQ(touch.cell1, nullptr);
    EXPECT_EQ(level.movesUsed(), 1);
    auto sounds = TakeMessages<PlaySoundEffectViewStruct>(level.L());
    bool requested = false;
    for (const auto& s : sounds) requested = requested || s.audioId == 200074;
    EXPECT_TRUE(requested);
}

TEST(SwapTouch, TouchesOutsideTheBoardAndTheTutorialRestriction) {
    TouchLevel level({"..x...", "..1...", "11.1..", "......"});
    level.waitForPlayer();
    // Drops messages already queued, so the count below belongs to this drag alone.
    TakeMessages<OnTouchBoardOutStruct>(level.L());
    // The touch begins on the missing cell (0,2) and slides down to (1,2), which holds a piece.
    // Where it began decides: one out-of-board message and no move.
    level.drag(0, 2, 0.0f, -0.8f);
    EXPECT_EQ(TakeMessages<OnTouchBoardOutStruct>(level.L()).size(), 1u);
    EXPECT_EQ(level.movesUsed(), 0);

    // Once a valid cell is listed, touches starting on unlisted cells are ignored until reset()
    // lifts the restriction.
    level.L().touchCheckLogic.addValidCell(0, 0);
    level.drag(2, 3, -0.8f, 0.0f);  // not an allowed cell: ignored
    EXPECT_EQ(level.movesUsed(), 0);
    level.L().touchCheckLogic.reset();
    // The same drag now counts: the piece from (2,3) lands on (2,2) and completes the line with
    // (2,0) and (2,1).
    level.drag(2, 3, -0.8f, 0.0f);
    EXPECT_EQ(level.movesUsed(), 1);
}

TEST(SwapTouch, TappingASpecial) {
    // A rocket can be double-tapped: one tap fires it as a move.
    TouchLevel rocket({"......", "..r...", "......"});
    rocket.waitForPlayer();
    rocket.tap(1, 2);
    EXPECT_EQ(rocket.movesUsed(), 1);
    EXPECT_EQ(rocket.L().swapState->swapTouchLogic->cell1, nullptr);
}

TEST(SwapTouch, AColourBombIntoAnEmptyNeighbourFailsAndStaysHeld) {
    TouchLevel level({"......", "..*#..", "......"});
    level.waitForPlayer();
    TakeMessages<PlaySoundEffectViewStruct>(level.L());
    level.drag(1, 2, 0.8f, 0.0f);
    EXPECT_EQ(level.movesUsed(), 0);
    // A failed swap keeps the bomb selected, unlike a successful one, which leaves cell1 null.
    EXPECT_EQ(level.L().swapState->swapTouchLogic->cell1, level.cell(1, 2));
    bool failSound = false;
    for (const auto& s : TakeMessages<PlaySoundEffectViewStruct>(level.L())) failSound = failSound || s.audioId == 200040;
    EXPECT_TRUE(failSound);
}

TEST(SwapTouch, NoMatchSwapOfPlainPiecesFails) {
    TouchLevel level({"......", "......", "......"});
    level.waitForPlayer();
    level.drag(1, 1, 0.8f, 0.0f);
    EXPECT_EQ(level.movesUsed(), 0);
    EXPECT_FALSE(level.L().swapState->hasPendingAction());
}

// CanSwap judges the pair of pieces and not their distance: the rocket and the bomb stand two
// columns apart and still pass.
TEST(SwapLogicRules, WhoMaySwapWithoutAMatch) {
    TouchLevel level({"r*b.y", "....."});
    GameItem* rocket = level.piece(0, 0);
    GameItem* five = level.piece(0, 1);
    GameItem* bomb = level.piece(0, 2);
    GameItem* plain = level.piece(0, 3);
    GameItem* butterfly = level.piece(0, 4);
    EXPECT_TRUE(SwapLogic::CanSwap(rocket, bomb));
    EXPECT_TRUE(SwapLogic::CanSwap(five, plain));
    EXPECT_TRUE(SwapLogic::CanSwap(butterfly, five));
    EXPECT_TRUE(SwapLogic::CanSwap(rocket, plain));  // plain pieces accept special swaps
    EXPECT_FALSE(SwapLogic::CanSwap(plain, level.piece(1, 0)));
    // A null partner is accepted as input and refuses the swap, even for a special.
    EXPECT_FALSE(SwapLogic::CanSwap(rocket, nullptr));
}

TEST(SwapLogicRules, HitsOfASpecialSwap) {
    TouchLevel level({"rb1", "..."});
    // 2005 and 2004 clear the specials here, so the hits show on the board.
    ItemHitData takes;
    takes.damageInTypes = {2004, 2005};
    GameItem* rocket = level.piece(0, 0);
    GameItem* bomb = level.piece(0, 1);
    // Tables in which the swap hits clear nothing: the partner is recorded.
    SwapLogic::OnSwap(rocket, bomb, level.cell(0, 0), level.cell(0, 1));
    EXPECT_EQ(rocket->swapWithItem, bomb);
    // The record is one-sided: the first piece remembers its partner, while the partner's own
    // field stays null.
    EXPECT_EQ(bomb->swapWithItem, nullptr);
    // Where 2005 clears specials both go.
    for (ItemType t : {ItemType::Line, ItemType::Bomb}) HitManager::SetItemHitData(t, ItemStage::DefaultStage, takes);
    SwapLogic::OnSwap(rocket, bomb, level.cell(0, 0), level.cell(0, 1));
    EXPECT_TRUE(level.cell(0, 0)->isEmpty());
    EXPECT_TRUE(level.cell(0, 1)->isEmpty());

    TouchLevel single({"r1.", "..."});
    for (ItemType t : {ItemType::Line, ItemType::Bomb}) HitManager::SetItemHitData(t, ItemStage::DefaultStage, takes);
    GameItem* lone = single.piece(0, 0);
    SwapLogic::OnSwap(lone, single.piece(0, 1), single.cell(0, 0), single.cell(0, 1));
    // With a plain partner nothing is recorded, yet the rocket still takes its hit and leaves its
    // cell.
    EXPECT_EQ(lone->swapWithItem, nullptr);
    EXPECT_TRUE(single.cell(0, 0)->isEmpty());
    EXPECT_FALSE(single.cell(0, 1)->isEmpty());  // the plain piece takes nothing
}

}  // namespace touch_logic_test
}  // namespace
}  // namespace Core
