#include "match3/rules/fall_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match3/items/map_items.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace fall_logic_conditions_test {

using testing::BoardExtras;
using testing::BoardRows;
using testing::RulesLevel;
using testing::TakeMessages;

struct SettleCase {
    const char* name;
    std::vector<std::string> rows;
    BoardExtras extras;
    std::function<void(RulesLevel&)> prepare;
    std::vector<std::string> settled;
};

void ExpectSettled(const std::vector<SettleCase>& cases) {
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        RulesLevel level(c.rows, 12345, c.extras);
        if (c.prepare) c.prepare(level);
        level.fallUntilStill();
        EXPECT_EQ(BoardRows(level.L()), c.settled);
    }
}

BoardExtras TopWalls(std::vector<RowCol> at) {
    BoardExtras e;
    e.topWalls = std::move(at);
    return e;
}

// Fall prohibitions of the cell a piece would leave and of the cell it would enter.
TEST(FallLogicConditions, FallProhibitions) {
    auto prohibit = [](int32_t r, int32_t c) { return [r, c](RulesLevel& l) { l.cell(r, c)->forbidFallAdd(); }; };
    ExpectSettled({
        {"a straight fall out of a prohibited cell", {"2", "#"}, {}, prohibit(0, 0), {"2", "#"}},
        {"a straight fall into a prohibited cell", {"2", "#"}, {}, prohibit(1, 0), {"2", "#"}},
        {"a slide out of a prohibited cell", {"2x", "4#"}, {}, prohibit(0, 0), {"2x", "4#"}},
        {"a slide into a prohibited cell", {"2x", "4#"}, {}, prohibit(1, 1), {"2x", "4#"}},
        {"a prohibition lifted again",
         {"2", "#"},
         {},
         [](RulesLevel& l) {
             l.cell(0, 0)->forbidFallAdd();
             l.cell(0, 0)->forbidFallSub();
         },
         {"#", "2"}},
    });
}

// A hidden cell takes no piece from a cell that is not hidden, straight or
// sideways; below a hidden cell a column counts as settled.
TEST(FallLogicConditions, HiddenCells) {
    auto hide = [](int32_t r, int32_t c) { return [r, c](RulesLevel& l) { l.cell(r, c)->setIsHidden(true); }; };
    ExpectSettled({
        {"no straight fall into a hidden cell", {"2", "#"}, {}, hide(1, 0), {"2", "#"}},
        {"no slide into a hidden cell", {"2x", "4#"}, {}, hide(1, 1), {"2x", "4#"}},
        {"hidden to hidden falls",
         {"2", "#"},
         {},
         [](RulesLevel& l) {
             l.cell(0, 0)->setIsHidden(true);
             l.cell(1, 0)->setIsHidden(true);
         },
         {"#", "2"}},
        // The hidden gap under the piece never fills, so the piece may slide.
        {"a hidden gap below the source", {"2x", "##"}, {}, hide(1, 0), {"#x", "#2"}},
    });
}

TEST(FallLogicConditions, ASourceSlidesOnlyOverASettledColumn) {
    ExpectSettled({
        // The wall under the source holds it; its column is settled.
        {"a wall under the source", {"2x", "##"}, TopWalls({{1, 0}}), nullptr, {"#x", "#2"}},
    });
    // A piece below the source that has just started a fall: no slide yet.
    RulesLevel level({"2x", "4#"});
    level.piece(1, 0)->SetCurItemStatus(GameItemStatus::FallStart, true);
    GameItem* source = level.piece(0, 0);
    level.fallStep();
    EXPECT_TRUE(level.cell(1, 1)->isEmpty());
    EXPECT_EQ(level.piece(0, 0), source);
    // Once it has settled the source slides.
    level.piece(1, 0)->SetCurItemStatus(GameItemStatus::HalfStable, true);
    level.fallStep();
    EXPECT_EQ(level.piece(1, 1), source);
}

// Cells that a path question calls unreachable must not hold back the cell
// below them: that cell slides from its own upper neighbour at once.
TEST(FallLogicConditions, UnreachableCellsAboveDoNotHoldBackASlide) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        BoardExtras extras;
        std::function<void(RulesLevel&)> prepare;
    };
    // Target (2, 1), fed from (1, 0); the cell above it is (1, 1).
    std::vector<Case> cases = {
        {"a hidden empty cell above, with a piece over it", {"22x", "3#x", "4#x"}, {},
         [](RulesLevel& l) { l.cell(1, 1)->setIsHidden(true); }},
        {"a covered empty cell above whose piece is held",
         {"22x", "3#x", "4#x"},
         {},
         [](RulesLevel& l) {
             l.cell(0, 1)->addItem(CurtainMapItem::getItem(0, 1, nullptr).get());
             l.cell(0, 1)->forbidFallAdd();
             l.cell(1, 1)->addItem(CurtainMapItem::getItem(1, 1, nullptr).get());
         }},
        {"a covered piece above that is held",
         {"2xx", "32x", "4#x"},
         {},
         [](RulesLevel& l) {
             l.cell(1, 1)->addItem(CurtainMapItem::getItem(1, 1, nullptr).get());
             l.cell(1, 1)->forbidFallAdd();
         }},
    };
    {
        // A portal exit above whose entry has a wall over it: nothing comes
        // through. Walls over the exit and the entry close its own slide.
        BoardExtras portal;
        portal.portals = {{{1, 2}, {1, 1}}};
        portal.topWalls = {{1, 2}, {1, 1}};
        cases.push_back({"a portal exit above, its entry walled", {"xx2", "3##", "4#x"}, portal, nullptr});
        // A portal exit above that its upper-left piece cannot slide into now:
        // an exit is reached only through its entry.
        BoardExtras held;
        held.portals = {{{0, 2}, {1, 1}}};
        cases.push_back({"a portal exit above, fed only sideways", {"2x#", "3#x", "4#x"}, held,
                         [](RulesLevel& l) { l.cell(0, 0)->forbidFallAdd(); }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesLevel level(c.rows, 12345, c.extras);
        if (c.prepare) c.prepare(level);
        GameItem* beside = level.piece(1, 0);
        level.fallStep();
        EXPECT_EQ(level.piece(2, 1), beside);
    }
}

// The diagonal pass runs from the top row down, each row left to right: of
// two cells that can take the same piece the first one in that order gets it.
TEST(FallLogicConditions, DiagonalPassOrder) {
    ExpectSettled({
        {"left of two in a row", {"x2x", "#x#"}, {}, nullptr, {"x#x", "2x#"}},
    });
    // The upper cell is fed first; the cell below it then waits for that piece
    // instead of taking the piece beside it. The wall left of the upper cell
    // makes the path question call it unreachable, but leaves its slide open.
    BoardExtras wall;
    wall.leftWalls = {{1, 1}};
    RulesLevel level({"2x", "3#", "4#"}, 12345, wall);
    GameItem* top = level.piece(0, 0);
    GameItem* beside = level.piece(1, 0);
    level.fallStep();
    EXPECT_EQ(level.piece(1, 1), top);
    EXPECT_TRUE(level.cell(2, 1)->isEmpty());
    EXPECT_EQ(level.piece(1, 0), beside);
}

TEST(FallLogicConditions, TwoFreshPiecesContestACellWithOneDraw) {
    for (int32_t seed : {1, 2, 3, 4, 5, 6}) {
        RulesLevel level({"243", "5#6"}, seed, TopWalls({{1, 1}}));
        level.piece(0, 0)->beProducedIndex = 3;
        level.piece(0, 2)->beProducedIndex = 5;
        Randomizer shadow = level.L().randomizer;
        const bool fromRight = shadow.rand(0, 1) == 1;
        level.fallStep();
        EXPECT_EQ(level.L().randomizer.seed(), shadow.seed()) << seed;
        EXPECT_EQ(BoardRows(level.L()), fromRight ? (std::vector<std::string>{"24#", "536"})
                                                  : (std::vector<std::string>{"#43", "526"}))
            << seed;
    }
}

// A piece falling two cells ends its first step with FallEnd and falls on
// without landing: one landing shake for it.
TEST(FallLogicConditions, APieceLandsOnceAtTheEndOfItsFall) {
    RulesLevel level({"2", "#", "#"});
    const int32_t hash = level.piece(0, 0)->GetHashCode();
    level.fallUntilStill();
    auto shakes = TakeMessages<FallShakeViewStruct>(level.L());
    int mine = 0;
    for (const auto& s : shakes) mine += s.hashCode == hash;
    EXPECT_EQ(mine, 1);
    EXPECT_TRUE(level.piece(2, 0)->isStatus(GameItemStatus::HalfStable));
}

// Each step in which pieces land draws a sound id, also while the sound of
// an earlier landing still plays and none is sent.
TEST(FallLogicConditions, EveryLandingStepDrawsASound) {
    // The lower piece lands some steps before the upper one, within the
    // sound's ten frames.
    RulesLevel level({"1", "#", "2", "#"});
    int32_t landingSteps = 0;
    for (int i = 0; i < 100; ++i) {
        std::vector<bool> settledBefore;
        for (int32_t r = 0; r < 4; ++r) {
            GameItem* p = level.piece(r, 0);
            settledBefore.push_back(p == nullptr || p->isStatus(GameItemStatus::HalfStable));
        }
        Randomizer shadow = level.L().randomizer;
        level.fallStep();
        bool landed = false;
        for (int32_t r = 0; r < 4; ++r) {
            GameItem* p = level.piece(r, 0);
            landed = landed || (!settledBefore[static_cast<size_t>(r)] && p != nullptr &&
                                p->isStatus(GameItemStatus::HalfStable));
        }
        if (landed) {
            ++landingSteps;
            shadow.rand(200014, 200018);
        }
        EXPECT_EQ(level.L().randomizer.seed(), shadow.seed()) << "step " << i;
    }
    EXPECT_EQ(landingSteps, 2);
    EXPECT_EQ(TakeMessages<PlaySoundEffectViewStruct>(level.L()).size(), 1u);
}

}  // namespace fall_logic_conditions_test
}  // namespace
}  // namespace Core
