// The swap state's handlers: which of them a swap goes to, what each does
// when the swap completes 8 frames later, and the nudge after a swap back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/bus/message_structs.h"
#include "match3/effects/water_and_nymphaea_group.h"
#include "match3/items/collect_items.h"
#include "match3/states/game_states.h"
#include "match3/testing/effect_fixture.h"
#include "match3/testing/hit_recorder.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace swap_state_test {

using testing::EffectBoard;
using testing::RecordedHit;
using testing::TakeMessages;

// A level waiting in its swap state; the swap's completion steps with the frames.
struct SwapBoard : EffectBoard {
    explicit SwapBoard(const std::vector<std::string>& rows) : EffectBoard(rows) {
        // The pieces have settled, as when the board waits for a move.
        for (int32_t r = 0; r < L().rows; ++r)
            for (int32_t c = 0; c < L().cols; ++c)
                if (GameCell* cl = cell(r, c); cl != nullptr && cl->item() != nullptr &&
                                               cl->item()->isStatus(GameItemStatus::HalfStable))
                    cl->item()->SetCurItemStatus(GameItemStatus::Stable, false);
        level.inFrame([&] { L().fsm.setCurrentState(L().swapState); });
        L().itemEffects = &effects;
    }
    ~SwapBoard() { L().itemEffects = nullptr; }
    void swap(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
        now([&] { L().swapState->handleSwapCells(cell(r1, c1), cell(r2, c2)); });
    }
    // Frames of the timed steps: the logic runner's, the swap state's and the fall-and-match state's.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock += 16;
            level.time = clock;
            level.inFrame([&] {
                L().logicRunner.updateAction();
                L().swapState->updateAction();
                L().fallMatchRunner->updateAction();
            });
        }
    }
    // "id@row,col" of every cell hit, in order.
    std::vector<std::string> hitList() const {
        std::vector<std::string> out;
        for (const RecordedHit& h : recorder.hits)
            if (h.borderDir == 0) out.push_back(std::to_string(h.id) + "@" + std::to_string(h.row) + "," + std::to_string(h.col));
        return out;
    }
    testing::Effects effects;
    WaterAndNymphaeaGroup water;
};

// A rules level (plain pieces cleared by 1005) waiting in its swap state, its hits recorded.
struct RulesSwapBoard : testing::RulesLevel {
    explicit RulesSwapBoard(const std::vector<std::string>& rows) : RulesLevel(rows), recorder(&time) {
        L().itemEffects = &effects;
        L().beginProducerFrame(0, time);
        L().fsm.setCurrentState(L().swapState);
        L().endProducerFrame();
    }
    ~RulesSwapBoard() { L().itemEffects = nullptr; }
    void swap(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
        L().beginProducerFrame(0, time);
        L().swapState->handleSwapCells(cell(r1, c1), cell(r2, c2));
        L().endProducerFrame();
    }
    template <class F>
    void now(F&& f) {
        L().beginProducerFrame(0, time);
        f();
        L().endProducerFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            L().beginProducerFrame(0, time);
            L().logicRunner.updateAction();
            L().swapState->updateAction();
            L().fallMatchState->updateAction();
            L().endProducerFrame();
            time += 16;
        }
    }
    // The cell hits but those beside a match (1006), in order.
    std::vector<std::string> hitList() const {
        std::vector<std::string> out;
        for (const RecordedHit& h : recorder.hits)
            if (h.borderDir == 0 && h.id != 1006)
                out.push_back(std::to_string(h.id) + "@" + std::to_string(h.row) + "," + std::to_string(h.col));
        return out;
    }
    testing::HitRecorder recorder;
    testing::Effects effects;
};

TEST(SwapState, EachKindOfSwapGoesToItsHandlerAndFiresWhatItShould) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        // The swap, (1, 0) with (1, 1) in every case.
        std::vector<std::string> hits;  // the cell hits of the completed swap, in order (1006 aside)
        std::vector<std::string> effects;
    };
    // In each board only the piece moved into (1, 0) can line up, with (0, 0) and (2, 0).
    const Case cases[] = {
        {"a plain swap matching on one side resolves that match",
         {"1xx", "21x", "1xx"},
         {"1005@1,0", "1005@2,0", "1005@0,0"},
         {}},
        {"a rocket moved out of the way fires after its partner's match",
         {"1xx", "r1x", "1xx"},
         {"1005@1,0", "1005@2,0", "1005@0,0", "2004@1,1"},
         {}},
        {"a colour bomb's partner's match waits; the colour bomb fires",
         {"1xx", "*1x", "1xx"},
         {"2005@1,1"},
         {"FiveSwap"}},
        {"two specials without a match fire as a pair",
         {"2xx", "rbx", "3xx"},
         {"2005@1,1", "2005@1,0"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesSwapBoard b(c.rows);
        b.swap(1, 0, 1, 1);
        EXPECT_EQ(b.L().operLog.logs.size(), 1u) << "one move, counted at once";
        EXPECT_TRUE(b.hitList().empty()) << "nothing happens before the swap completes";
        b.frames(9);
        EXPECT_EQ(b.L().fsm.currentState(), b.L().fallMatchState);
        EXPECT_EQ(b.hitList(), c.hits);
        EXPECT_EQ(b.effects.calls, c.effects);
    }
}

TEST(SwapState, TheRocketsCellSitsTheMatchOutAndIsReleasedAfterIt) {
    RulesSwapBoard b({"1xx", "r1x", "1xx"});
    b.swap(1, 0, 1, 1);
    b.frames(9);
    // The rocket, now at (1, 1), was not matched with the line beside it and holds no prohibition.
    const auto hits = b.hitList();
    EXPECT_EQ(std::count(hits.begin(), hits.end(), "1005@1,1"), 0);
    EXPECT_EQ(b.cell(1, 1)->forbidMatch, 0);
    EXPECT_EQ(b.cell(1, 1)->forbidFall, 0);
}

TEST(SwapState, ASecondSwapBackOfThePairWithinSixteenFramesNudgesInstead) {
    RulesSwapBoard b({"123", "231", "312"});
    TakeMessages<int>(b.L());
    b.now([&] { b.L().swapState->swapFail(b.cell(1, 1), b.cell(1, 2)); });
    EXPECT_EQ(TakeMessages<SwapFailStruct>(b.L()).size(), 1u);
    // The same pair again: the piece is nudged toward the cell, no second swap back.
    b.now([&] { b.L().swapState->swapFail(b.cell(1, 1), b.cell(1, 2)); });
    {
        const testing::MessageTrace trace(b.L());
        EXPECT_EQ(trace.Count<SwapFailStruct>(), 0);
        EXPECT_EQ(trace.Count<ItemMoveToBoundaryViewStruct>(), 1);
    }
    // Toward a cell not of the pair: nothing at all.
    b.now([&] { b.L().swapState->swapFail(b.cell(1, 1), b.cell(0, 1)); });
    EXPECT_TRUE(testing::MessageTrace(b.L()).types.empty());
    b.now([&] { b.L().swapState->swapFail(b.cell(1, 1), b.cell(1, 2)); });
    const auto nudges = TakeMessages<ItemMoveToBoundaryViewStruct>(b.L());
    ASSERT_EQ(nudges.size(), 1u);
    EXPECT_EQ(nudges[0].hashCode, b.cell(1, 1)->item()->GetHashCode());
    EXPECT_EQ(nudges[0].direction, MoveDirection::Right);
    b.frames(17);
    // 16 frames later a failed swap is played back again.
    b.now([&] { b.L().swapState->swapFail(b.cell(1, 1), b.cell(1, 2)); });
    EXPECT_EQ(TakeMessages<SwapFailStruct>(b.L()).size(), 1u);
}

TEST(SwapState, TheSwapHooksRunAroundEveryAcceptedSwap) {
    // An owl swapped across rows, by a piece that lines up where the owl was, can no longer go up.
    {
        SwapBoard b({"2xx", "311", "1xx"});
        OwlItem* owl = b.level.place(OwlItem::GetItem(1, 0, 1, true, false), 1, 0);
        b.swap(1, 0, 2, 0);
        b.frames(9);
        EXPECT_EQ(b.cell(2, 0)->item(), owl);
        EXPECT_FALSE(owl->canUp);
    }
    // A piece moved out of water into the cell where it lines up carries the water there first.
    {
        SwapBoard b({"1xx", "21x", "1xx"});
        b.level.groups.byKind[EItemGroup::WaterMap] = {&b.water};
        b.wet(1, 1);
        b.water.initPathItems(std::vector<RowCol>{RowCol(1, 1)});
        b.swap(1, 0, 1, 1);
        b.frames(9);
        const auto hits = b.hitList();
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front(), "3004@1,0");
    }
}

}  // namespace swap_state_test
}  // namespace
}  // namespace Core
