#include "match3/rules/match_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match3/items/map_items.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace match_logic_conditions_test {

using testing::RulesLevel;

void Cover(RulesLevel& level, int32_t r, int32_t c) {
    level.cell(r, c)->addItem(CurtainMapItem::getItem(r, c, nullptr).get());
}

// A shape counts for hasMatch through an uncovered centre only; the other
// cells of the shape may lie under covers.
TEST(MatchLogicConditions, HasMatchNeedsAnUncoveredCentre) {
    struct Case {
        const char* name;
        std::vector<RowCol> covered;
        bool match;
    };
    const Case cases[] = {
        {"every piece of the line covered", {{1, 1}, {1, 2}, {1, 3}}, false},
        {"only the middle uncovered", {{1, 1}, {1, 3}}, true},
        {"only an end uncovered", {{1, 2}, {1, 3}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesLevel level({"......", ".111..", "......"});
        for (RowCol rc : c.covered) Cover(level, rc.row, rc.col);
        EXPECT_EQ(level.L().matchLogic->hasMatch(), c.match);
    }
    RulesLevel square({"......", ".11...", ".11...", "......"});
    for (RowCol rc : {RowCol(1, 1), RowCol(1, 2), RowCol(2, 1), RowCol(2, 2)}) Cover(square, rc.row, rc.col);
    EXPECT_FALSE(square.L().matchLogic->hasMatch());
    // Covered pieces still take part in a shape through another centre.
    auto through = square.L().matchLogic->checkPossibleMatch(1, 1, ColorType::Color1, NoMatchDirection::None);
    ASSERT_TRUE(through.has_value());
    EXPECT_EQ(through->matchType, MatchType::EffectFour);
}

// The tests hasMatch makes of a centre alone: an end of the line that fails
// one leaves no centre, since the other two see it as a refused arm cell.
TEST(MatchLogicConditions, HasMatchCentreTests) {
    struct Case {
        const char* name;
        std::function<void(RulesLevel&)> spoil;
        bool match;
    };
    const Case cases[] = {
        {"nothing spoilt", [](RulesLevel&) {}, true},
        {"end piece held from matching", [](RulesLevel& l) { l.piece(1, 1)->forbidMatch = true; }, false},
        {"end cell hidden", [](RulesLevel& l) { l.cell(1, 1)->setIsHidden(true); }, false},
        {"a match prohibition on the end's cell is not looked at for it as a centre",
         [](RulesLevel& l) { l.cell(1, 1)->forbidMatchAdd(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesLevel level({"......", ".111..", "......"});
        c.spoil(level);
        EXPECT_EQ(level.L().matchLogic->hasMatch(), c.match);
    }
}

TEST(MatchLogicConditions, HasMatchNeedsACentreThatCanBeHit) {
    RulesLevel level({"......", ".111..", "......"});
    ASSERT_TRUE(level.L().matchLogic->hasMatch());
    // Plain pieces that take no damage at all are no centres; as arm cells
    // they still count, so checkPossibleMatch finds the line.
    ItemHitData numb;
    numb.needReceiveDamage = false;
    numb.damageInTypes = {1005};
    HitManager::SetItemHitData(ItemType::Color, ItemStage::DefaultStage, numb);
    EXPECT_FALSE(level.L().matchLogic->hasMatch());
    EXPECT_TRUE(level.L().matchLogic->checkPossibleMatch(1, 1, ColorType::Color1, NoMatchDirection::None));
}

// The cell test through the right arm of (1, 0) in "1111": each spoilt
// second cell cuts the arm to one cell (no shape), each harmless one leaves
// the line.
TEST(MatchLogicConditions, ArmCellTests) {
    struct Case {
        const char* name;
        std::function<void(RulesLevel&)> spoil;
        bool joins;
    };
    auto cell = [](RulesLevel& l) { return l.cell(1, 2); };
    const Case cases[] = {
        {"plain", [](RulesLevel&) {}, true},
        {"match prohibition once", [&](RulesLevel& l) { cell(l)->forbidMatchAdd(); }, false},
        {"match prohibition twice", [&](RulesLevel& l) { cell(l)->forbidMatchAdd(); cell(l)->forbidMatchAdd(); }, false},
        {"prohibition lifted again", [&](RulesLevel& l) { cell(l)->forbidMatchAdd(); cell(l)->forbidMatchSub(); }, true},
        {"prohibited under a curtain while the board is built",
         [&](RulesLevel& l) {
             cell(l)->forbidMatchAdd();
             Cover(l, 1, 2);
             l.L().isInitBoard = true;
         },
         true},
        {"prohibited under a curtain in play",
         [&](RulesLevel& l) {
             cell(l)->forbidMatchAdd();
             Cover(l, 1, 2);
         },
         false},
        {"prohibited while building, no curtain",
         [&](RulesLevel& l) {
             cell(l)->forbidMatchAdd();
             l.L().isInitBoard = true;
         },
         false},
        {"hidden", [&](RulesLevel& l) { cell(l)->setIsHidden(true); }, false},
        {"not part of the board",
         [&](RulesLevel& l) { cell(l)->removeItem(cell(l)->getItemByType(ItemType::NormalMap), false); }, false},
        {"piece being destroyed", [&](RulesLevel& l) { cell(l)->item()->SetCurItemStatus(GameItemStatus::Destroy, true); },
         false},
        {"piece held from matching", [&](RulesLevel& l) { cell(l)->item()->forbidMatch = true; }, false},
        {"piece of another colour", [&](RulesLevel& l) { cell(l)->item()->setColor(ColorType::Color2); }, false},
        {"covered", [&](RulesLevel& l) { Cover(l, 1, 2); }, true},
        {"outside the match rectangle", [&](RulesLevel& l) { l.L().matchLogic->setMatchRect(0, 2, 0, 1); }, false},
        {"rectangle ends right after it", [&](RulesLevel& l) { l.L().matchLogic->setMatchRect(0, 2, 0, 2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesLevel level({"......", "1111..", "......"});
        c.spoil(level);
        MatchLogic& m = *level.L().matchLogic;
        EXPECT_EQ(m.getCanMatchCell(1, 2, ColorType::Color1) != nullptr, c.joins);
        auto info = m.checkPossibleMatch(1, 0, ColorType::Color1, NoMatchDirection::None);
        EXPECT_EQ(info.has_value(), c.joins);
        level.L().isInitBoard = false;
    }
}

// A side left out by the shape test leaves out its arm and both of its
// corners: no cell of the shape lies on that side. Two square-special shapes
// with a corner beside a single arm are tried in their four turns.
TEST(MatchLogicConditions, IgnoredSideLeavesOutItsArmAndCorners) {
    // Offsets from the centre (2, 2).
    const std::vector<std::vector<RowCol>> bases = {
        {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {2, 0}},  // up-left and down-left corners, one left, two below
        {{0, -1}, {0, -2}, {1, -1}, {1, 0}, {1, 1}},   // two left, one below, both lower corners
    };
    struct Side {
        NoMatchDirection dir;
        const char* name;
        std::function<bool(RowCol)> on;  // the offset lies on that side
    };
    const Side sides[] = {
        {NoMatchDirection::Left, "left", [](RowCol d) { return d.col < 0; }},
        {NoMatchDirection::Right, "right", [](RowCol d) { return d.col > 0; }},
        {NoMatchDirection::Top, "top", [](RowCol d) { return d.row < 0; }},
        {NoMatchDirection::Bottom, "bottom", [](RowCol d) { return d.row > 0; }},
    };
    for (const auto& base : bases) {
    std::vector<RowCol> pattern = base;
    for (int turn = 0; turn < 4; ++turn) {
        std::vector<std::string> rows(5, ".....");
        for (RowCol d : pattern) rows[static_cast<size_t>(2 + d.row)][static_cast<size_t>(2 + d.col)] = '1';
        RulesLevel level(rows);
        MatchLogic& m = *level.L().matchLogic;
        auto all = m.checkPossibleMatch(2, 2, ColorType::Color1, NoMatchDirection::None);
        ASSERT_TRUE(all.has_value());
        EXPECT_EQ(all->cells.size(), 5u) << "turn " << turn;
        for (const Side& s : sides) {
            SCOPED_TRACE(std::string(s.name) + " side, turn " + std::to_string(turn));
            auto info = m.checkPossibleMatch(2, 2, ColorType::Color1, s.dir);
            if (!info) continue;
            for (GameCell* c : info->cells) EXPECT_FALSE(s.on(RowCol(c->row - 2, c->col - 2))) << c->row << "," << c->col;
        }
        for (RowCol& d : pattern) d = RowCol(d.col, -d.row);  // a quarter turn clockwise
    }
    }
}

}  // namespace match_logic_conditions_test
}  // namespace
}  // namespace Core

namespace Core {
namespace {
namespace match_logic_conditions_test {

using testing::RulesLevel;
using testing::TakeMessages;

TEST(MatchLogicScan, ACellUnderAMatchProhibitionIsNoCentre) {
    RulesLevel open({"......", ".111..", "......"});
    EXPECT_TRUE(open.L().matchLogic->handleMatch());
    RulesLevel held({"......", ".111..", "......"});
    held.cell(1, 1)->forbidMatchAdd();
    EXPECT_FALSE(held.L().matchLogic->handleMatch());
    EXPECT_TRUE(held.L().matchLogic->matchs.empty());
}

// Every outer centre appends the best shape found so far in the pass, so the
// first line is listed again and again; its repeats are refused, which
// starts a new pass that finds the second line. One scan, two matches.
TEST(MatchLogicScan, SeparateLinesAreAcceptedInOneScan) {
    RulesLevel level({"......", ".111..", "......", "......", "..111.", "......"});
    MatchLogic& m = *level.L().matchLogic;
    level.L().beginProducerFrame(0, 0);
    ASSERT_TRUE(m.handleMatch());
    level.L().endProducerFrame();
    ASSERT_EQ(m.matchs.size(), 2u);
    EXPECT_EQ(m.matchs[0].cells.front()->row, 1);
    EXPECT_EQ(m.matchs[1].cells.front()->row, 4);
    // The cascade counter grows by the accepted matches; one sound for the scan.
    EXPECT_EQ(m.matchTimes, 3);
    auto sounds = TakeMessages<PlaySoundEffectViewStruct>(level.L());
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].audioId, MatchLogic::MatchSoundId(1));
    level.settle();
    for (int32_t r : {1, 4})
        for (int32_t c = 0; c < 6; ++c) {
            GameItem* p = level.piece(r, c);
            EXPECT_TRUE(p == nullptr || p->color() != ColorType::Color1) << r << "," << c;
        }
}

TEST(MatchLogicScan, ADroppedMatchFreesItsPieces) {
    RulesLevel level({"......", ".11#..", "......"});
    MatchLogic& m = *level.L().matchLogic;
    for (int32_t c : {1, 2}) level.piece(1, c)->forbidMatch = true;
    m.handleMatchCells(nullptr, {level.cell(1, 1), level.cell(1, 2), level.cell(1, 3)}, MatchType::Normal);
    for (int32_t c : {1, 2}) {
        ASSERT_NE(level.piece(1, c), nullptr);
        EXPECT_FALSE(level.piece(1, c)->forbidMatch) << c;
        EXPECT_FALSE(level.cell(1, c)->isForbidFall()) << c;
    }
    EXPECT_FALSE(level.L().fallMatchState->hasPendingAction());
}

TEST(MatchLogicScan, APlainMatchReportsItsCentre) {
    RulesLevel level({"......", ".111..", "......"});
    level.L().beginProducerFrame(0, 0);
    ASSERT_TRUE(level.L().matchLogic->handleMatch());
    level.L().endProducerFrame();
    auto collected = TakeMessages<ActivityItemCollectViewStruct>(level.L());
    ASSERT_EQ(collected.size(), 1u);
    // Found through (1, 1), the first centre of the scan.
    EXPECT_EQ(RowCol(collected[0].row, collected[0].col), RowCol(1, 1));
    EXPECT_EQ(collected[0].num, 3);
    EXPECT_EQ(collected[0].color, ColorType::Color1);
}

TEST(MatchLogicScan, ACellKeptForAnotherSpecialIsNoCandidate) {
    // A vertical four puts its special in its lowest cell, unless that cell
    // is already kept for another special.
    RulesLevel level({"..1...", "..1...", "..1...", "..1...", "......"});
    level.cell(3, 2)->isSplitCell = true;
    ASSERT_TRUE(level.L().matchLogic->handleMatch());
    EXPECT_EQ(level.runUntilSpecial(), RowCol(2, 2));
}

TEST(MatchLogicScan, PiecesThatSurviveTheirMatchMayMatchAgain) {
    RulesLevel level({"......", ".111..", "......"});
    ItemHitData tough;
    HitManager::SetItemHitData(ItemType::Color, ItemStage::DefaultStage, tough);  // takes no hit at all
    MatchLogic& m = *level.L().matchLogic;
    ASSERT_TRUE(m.handleMatch());
    for (int32_t c = 1; c <= 3; ++c) {
        ASSERT_NE(level.piece(1, c), nullptr);
        EXPECT_FALSE(level.piece(1, c)->forbidMatch) << c;
    }
    // The next scan finds the line again.
    EXPECT_TRUE(m.handleMatch());
}

// A butterfly match keeps its special's cell (isSplitCell) among its
// butterflies: a vertical four, its lowest cell.
TEST(MatchLogicScan, AButterflyLineKeepsAButterflyCellForItsSpecial) {
    RulesLevel level({"..y...", "..y...", "..y...", "..y...", "......"});
    ItemHitData butterfly;
    butterfly.damageInTypes = {1005};
    HitManager::SetItemHitData(ItemType::Butterfly, ItemStage::DefaultStage, butterfly);
    for (int32_t r = 0; r < 4; ++r) {
        level.piece(r, 2)->initItemHitData();
        level.piece(r, 2)->SetCurItemStatus(GameItemStatus::HalfStable, true);
    }
    ASSERT_TRUE(level.L().matchLogic->handleMatch());
    ASSERT_EQ(level.L().matchLogic->matchs.size(), 1u);
    EXPECT_EQ(level.L().matchLogic->matchs[0].matchType, MatchType::EffectLine);
    for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(level.cell(r, 2)->isSplitCell, r == 3) << r;
}

TEST(MatchLogicScan, SpecialCellOfShapesOffTheirCrossing) {
    RulesLevel level({"......", "......", "......", "......"});
    MatchLogic& m = *level.L().matchLogic;
    auto cells = [&](std::vector<RowCol> at) {
        std::vector<GameCell*> out;
        for (RowCol rc : at) out.push_back(level.cell(rc.row, rc.col));
        return out;
    };
    // The longest row and column cross at (0, 3), which is not in the shape:
    // the shape's cell nearest to it.
    EXPECT_EQ(m.getRowAndColIntersectionPoint(cells({{0, 0}, {0, 1}, {0, 2}, {2, 3}, {3, 3}}))->getRowCol(),
              RowCol(0, 2));
    // As many rows as columns: the lowest cell of the leftmost column.
    EXPECT_EQ(m.getFourEffectCell(cells({{0, 0}, {0, 1}, {1, 1}}))->getRowCol(), RowCol(0, 0));
    EXPECT_EQ(m.getFourEffectCell(cells({{0, 3}, {1, 3}, {1, 4}}))->getRowCol(), RowCol(1, 3));
}

TEST(MatchLogicScan, SwapTestTakesNeighboursOnly) {
    RulesLevel level({"......", ".11.11", "......", "...1..", "......", "...1..", "...1.."});
    MatchLogic& m = *level.L().matchLogic;
    EXPECT_EQ(m.simulateSwap(level.cell(1, 3), level.cell(1, 4)), MatchType::Normal);
    EXPECT_EQ(m.simulateSwap(level.cell(1, 3), level.cell(1, 5)), MatchType::None);
    EXPECT_EQ(m.simulateSwap(level.cell(4, 3), level.cell(3, 3)), MatchType::Normal);
    EXPECT_EQ(m.simulateSwap(level.cell(1, 3), level.cell(3, 3)), MatchType::None);
}

}  // namespace match_logic_conditions_test
}  // namespace
}  // namespace Core
