/*
 * Plays rocket and line sweeps on small boards written as digit strings and checks which cells
 * were hit, in what order and when. Each test starts its effect through now(), plays it out with
 * run() and then reads the recorder or the pieces. No timing values are set here, and the rocket's
 * hits are expected at 0 ms.
 */
#include "match3/effects/line_logic.h"

#include <gtest/gtest.h>

#include "match3/effects/special_effects.h"
#include "match3/testing/effect_fixture.h"

namespace Core {
namespace {
namespace line_logic_test {

using testing::EffectBoard;
using Cells = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

TEST(LineLogicTest, RocketOnTheFirstColumnHitsItsCellOnceAndBordersBehindEachLaterCell) {
    EffectBoard b({"1234", "2341"});
    auto* rocket = b.level.place(LineItem::getItem(LineType::Row, 0, 0, false, false), 0, 0);
    b.now([&] { LineLogic::exec(rocket, nullptr, 0, 0, HitSource::Swap); });
    b.run();
    EXPECT_EQ(b.recorder.cells(2002), (Cells{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}));
    std::vector<std::pair<int32_t, int32_t>> borders;
    // The start cell (0, 0) is missing from the list because the sweep enters it from no side.
    for (const auto& h : b.recorder.hits)
        if (h.borderDir != 0) borders.emplace_back(h.col, h.borderDir);
    // Every cell after the start: its left side, facing back toward the rocket.
    EXPECT_EQ(borders, (std::vector<std::pair<int32_t, int32_t>>{{1, 8}, {2, 8}, {3, 8}}));
    for (int32_t hold : b.fallHolds()) EXPECT_EQ(hold, 0);
}

TEST(LineLogicTest, ParallelRocketOnTheLineTurnsBeforeItIsHitAndAPerpendicularOneDoesNot) {
    // The sweep hits with id 2002, which this Line row does not list, so both rockets outlast it
    // and can be read after run().
    EffectBoard b({"12345"}, [](testing::HitTables& t) { t.row(ItemType::Line, {2001}); });
    auto* rocket = b.level.place(LineItem::getItem(LineType::Row, 0, 0, false, false), 0, 0);
    auto* parallel = b.level.place(LineItem::getItem(LineType::Row, 0, 2, false, false), 0, 2);
    auto* across = b.level.place(LineItem::getItem(LineType::Column, 0, 4, false, false), 0, 4);
    b.now([&] { LineLogic::exec(rocket, nullptr, 0, 0, HitSource::Swap); });
    b.run();
    EXPECT_EQ(parallel->lineType(), LineType::Column);
    // oriLineType keeps the direction from before the turn; on the crossing rocket, which did not
    // turn, it stays at Sum.
    EXPECT_EQ(parallel->oriLineType, LineType::Row);
    EXPECT_EQ(across->lineType(), LineType::Column);
    EXPECT_EQ(across->oriLineType, LineType::Sum);
}

TEST(LineLogicTest, RowToolSweepsOnlyBetweenBoardCellsAndHitsTheTappedCellWithTheToolHit) {
    EffectBoard b({"x123x", "12341"});
    b.now([&] { LineLogic::execRowHit(0, 2); });
    b.run();
    // Tuples here are (hit id, col, ms), not the (row, col, ms) that cells() returns.
    Cells got;
    for (const auto& h : b.recorder.hits)
        if (h.borderDir == 0) got.emplace_back(h.id, h.col, h.timeMs);
    // 11 frames, then 40 frames to the first step; a step delay of 0.
    EXPECT_EQ(got, (Cells{{2002, 1, 864}, {2006, 2, 864}, {2002, 3, 864}}));
    for (const auto& h : b.recorder.hits) EXPECT_EQ(h.source, HitSource::Rake);
}

TEST(LineLogicTest, ThreeLineSweepOnTheTopRowFiresNoRowAboveIt) {
    EffectBoard b({"123", "231", "312"});
    b.now([&] {
        Effects::Clone none;
        LineLineLogic::execThreeLine(none, none, 0, 1, LineType::Row, HitManager::GenHashCode());
    });
    b.run();
    std::vector<int32_t> rows;
    for (const auto& [r, c, t] : b.recorder.cells(2002)) rows.push_back(r);
    // Sorting drops the order in which the parallel lines take turns; what counts is three hits on
    // each of rows 0 and 1.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 0, 0, 1, 1, 1}));
}

}  // namespace line_logic_test
}  // namespace
}  // namespace Core
