// Balloons and owls rise one cell between moves: a balloon chain lifts and
// the piece above drops to its bottom, nothing rises before the first move,
// a balloon at the top floats out, owls wait while the board offers at most
// one swap, and an owl under an owl stays.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/collect_items.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"
#include "match3/states/stable_state.h"
#include "match3/testing/item_fixture.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace rising_handlers_test {

// Shared by balloons and owls, so the one settling loop in run serves both.
constexpr float kMoveTime = 0.1f;

// A small board set to the stable state, with the move times of both rising items in place before
// any item is put. Each step that changes the board sits between beginProducerFrame and
// endProducerFrame, and the helpers open and close that frame themselves, so tests call them
// outside one.
struct RiseLevel : testing::RulesLevel {
    explicit RiseLevel(const std::vector<std::string>& rows) : RulesLevel(rows) {
        params.set(ItemType::NewBalloon, {{"MoveTime", kMoveTime}});
        params.set(ItemType::Owl, {{"MoveTime", kMoveTime}});
        L().beginProducerFrame(0, time);
        L().fsm.setCurrentState(L().stableState);
        L().endProducerFrame();
    }
    // Replaces whatever lies in the cell with the given item. The returned pointer does not own
    // the item, since the reference held by the parameter ends with the call.
    template <class T>
    T* put(std::shared_ptr<T> item, int32_t r, int32_t c) {
        GameCell* at = cell(r, c);
        L().beginProducerFrame(0, time);
        if (GameItem* old = at->item()) {
            // Holds a reference across removeItem, so the old item is still alive when its status
            // is set and destroy is called.
            std::shared_ptr<Item> keep = old->self();
            at->removeItem(old, false);
            old->SetCurItemStatus(GameItemStatus::Destroy, true);
            old->destroy();
        }
        // The position is set before the item joins the cell and before initData, so both steps
        // see the final row and column.
        item->setRow(r);
        item->setCol(c);
        at->addItem(item.get());
        item->initData();
        L().endProducerFrame();
        return item.get();
    }
    // Runs the handler once as if usedSteps moves had been made, then plays the board on. Passing
    // the same number twice stands for no new move in between. The result is what the handler
    // reported, not whether anything landed, and the 20 passes are made either way, moving the
    // clock on by 20 * 16 = 320.
    bool run(StableHandler& h, int32_t usedSteps) {
        L().gameMode->stepMode.useStepNum = usedSteps;
        L().beginProducerFrame(0, time);
        const bool changed = h.run();
        L().endProducerFrame();
        // Until the moves have landed.
        for (int i = 0; i < 20; ++i) {
            L().beginProducerFrame(0, time);
            L().stableState->updateAction();
            L().endProducerFrame();
            time += 16;
        }
        return changed;
    }
    testing::ViewParams params;
};

TEST(RisingBalloons, AChainRisesOneCellAndThePieceAboveLandsAtItsBottom) {
    RiseLevel level({"....", "....", "....", "....", "...."});
    std::vector<GameItem*> balloons;
    // The chain fills rows 2 to 4 of column 1, with row 0 at the top, so the piece in row 1 is the
    // one it has to pass.
    for (int32_t r = 2; r <= 4; ++r)
        balloons.push_back(level.put(NewBalloonItem::GetItem(r, 1, 1, ColorType::Color2, false), r, 1));
    GameItem* piece = level.piece(1, 1);
    auto handler = MakeStableHandler(ItemType::NewBalloon);
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->onToolStateNeedRun());
    // Before the first move nothing rises.
    EXPECT_FALSE(level.run(*handler, 0));
    EXPECT_EQ(level.piece(2, 1), balloons[0]);
    EXPECT_TRUE(level.run(*handler, 1));
    EXPECT_EQ(level.piece(1, 1), balloons[0]);
    EXPECT_EQ(level.piece(2, 1), balloons[1]);
    EXPECT_EQ(level.piece(3, 1), balloons[2]);
    EXPECT_EQ(level.piece(4, 1), piece);
    // The piece's own row has to agree with the cell that now holds it.
    EXPECT_EQ(piece->row(), 4);
    // Once per move.
    EXPECT_FALSE(level.run(*handler, 1));
    EXPECT_EQ(level.piece(1, 1), balloons[0]);
    // The next move finds the chain again where it rose to.
    GameItem* above = level.piece(0, 1);
    // The chain now covers rows 1 to 3, so it rises to rows 0 to 2 and the piece from row 0 drops
    // to row 3.
    EXPECT_TRUE(level.run(*handler, 2));
    EXPECT_EQ(level.piece(0, 1), balloons[0]);
    EXPECT_EQ(level.piece(2, 1), balloons[2]);
    EXPECT_EQ(level.piece(3, 1), above);
}

TEST(RisingBalloons, ABalloonInTheTopRowFloatsOutAndItsChainStays) {
    RiseLevel level({"....", "....", "...."});
    GameItem* top = level.put(NewBalloonItem::GetItem(0, 2, 1, ColorType::Color2, false), 0, 2);
    GameItem* below = level.put(NewBalloonItem::GetItem(1, 2, 1, ColorType::Color2, false), 1, 2);
    auto handler = MakeStableHandler(ItemType::NewBalloon);
    level.run(*handler, 1);
    EXPECT_TRUE(HasAnyFlag(top->GetCurItemStatus(), GameItemStatus::Destroy));
    // The lower balloon does not move into row 0 in the same run, although the one above it has
    // left.
    EXPECT_EQ(level.piece(1, 2), below);
}

TEST(RisingOwls, OwlsWaitOnABoardWithoutTwoSwaps) {
    RiseLevel level({"....", "....", "....", "...."});
    OwlItem* owl = level.put(OwlItem::GetItem(3, 1, 1, true, false), 3, 1);
    auto handler = MakeStableHandler(ItemType::Owl);
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(level.run(*handler, 1));
    EXPECT_EQ(level.piece(3, 1), owl);
}

TEST(RisingOwls, AnOwlRisesUnlessAnOwlIsAboveIt) {
    // Two swaps make lines of 1s and of 6s.
    RiseLevel level({"11.1..", "......", "......", "......", "......", "66.6.."});
    // The owls stand in column 4, rows 2 and 3, clear of the two rows that offer the swaps, so
    // placing them leaves both swaps intact.
    OwlItem* upper = level.put(OwlItem::GetItem(2, 4, 1, true, false), 2, 4);
    OwlItem* lower = level.put(OwlItem::GetItem(3, 4, 1, true, false), 3, 4);
    GameItem* piece = level.piece(1, 4);
    auto handler = MakeStableHandler(ItemType::Owl);
    EXPECT_TRUE(level.run(*handler, 1));
    EXPECT_EQ(level.piece(1, 4), upper);
    EXPECT_EQ(level.piece(2, 4), piece);
    // The lower owl was blocked by the upper one and does not follow it: the piece the upper owl
    // changed places with now lies in row 2, between them.
    EXPECT_EQ(level.piece(3, 4), lower);
}

}  // namespace rising_handlers_test
}  // namespace
}  // namespace Core
