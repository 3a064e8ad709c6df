/*
 * Drives the water handlers directly and through the hook classes, then reads the recorded hits to
 * see which cells got water, with which hit id and in which order. The board registers its own
 * water group with the level, so handlers that ask for the level's wet count see the cells a test
 * has wetted. Each case builds a fresh board, because wet cells and recorded hits would otherwise
 * carry over.
 */
#include "match3/effects/water_logic_ext_handlers.h"

#include <gtest/gtest.h>

#include "match3/effects/effect_logic_ext.h"
#include "match3/effects/match_logic_ext.h"
#include "match3/effects/swap_logic_ext.h"
#include "match3/effects/water_and_nymphaea_group.h"
#include "match3/testing/effect_fixture.h"

namespace Core {
namespace {
namespace water_logic_ext_handlers_test {

using testing::EffectBoard;
using Cells = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

// A level whose water group counts the wet cells.
struct WaterBoard : EffectBoard {
    WaterBoard() : EffectBoard({"1234", "2341", "3412"}) {
        // The level keeps the address of this object's own member, so a WaterBoard must stay where
        // it was built and not be copied.
        level.groups.byKind[EItemGroup::WaterMap] = {&water};
    }
    void wetCell(int32_t r, int32_t c) {
        // Wetting comes first because initPathItems reads the wet state once: in the other order
        // the water would be listed but not counted.
        wet(r, c);
        water.initPathItems(std::vector<RowCol>{RowCol(r, c)});
    }
    WaterAndNymphaeaGroup water;
};

TEST(WaterLogicExtTest, MatchTouchingWaterWetsEveryMatchedCellBeforeTheMatchHits) {
    WaterBoard b;
    b.wetCell(1, 2);
    const std::vector<GameCell*> cells = {b.cell(1, 0), b.cell(1, 1), b.cell(1, 2)};
    b.now([&] {
        MatchLogicExt hooks;
        hooks.MatchCells(cells);
        // The only wet cell is the last, yet the first two are hit as well, since MatchCells looks
        // at the whole match before any item is handled.
        for (GameCell* c : cells) hooks.MatchItemBefore(c->item());
    });
    EXPECT_EQ(b.recorder.cells(3004), (Cells{{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}));
    EXPECT_EQ(b.recorder.hits.front().source, HitSource::Match);

    // A dry match adds nothing.
    b.recorder.hits.clear();
    b.now([&] {
        MatchLogicExt hooks;
        hooks.MatchCells({b.cell(0, 0), b.cell(0, 1)});
        hooks.MatchItemBefore(b.cell(0, 0)->item());
    });
    EXPECT_TRUE(b.recorder.hits.empty());
}

// Water lies in column 1 of four. Column 0 is swept dry, column 1 picks the water up without being
// hit, and columns 2 and 3 are hit, hence two ids per open case.
TEST(WaterLogicExtTest, SweepPicksWaterUpWhereItCrossesItAndCarriesItOn) {
    struct Case {
        const char* name;
        int32_t coverRating;  // down rating of the piece over the water; -1 no hit data
        const IEffectLogicExtParams* params;
        std::vector<int32_t> hitsAfter;
    };
    ForceHitExtParam force;
    for (const Case& c : {Case{"open water", -1, nullptr, {3004, 3004}},
                          Case{"piece that lets water through", 0, nullptr, {3004, 3004}},
                          Case{"piece that holds water back", 5, nullptr, {}},
                          Case{"forced water hit", -1, &force, {3006, 3006}}}) {
        SCOPED_TRACE(c.name);
        WaterBoard b;
        // The hit needs a rating above 0 for the second case: with 0 a cover rated 0 would hold
        // the water back, as 0 < 0 is false.
        b.tables.hit(3004, 1, 2);
        if (c.coverRating >= 0) b.tables.row(ItemType::Color, {2002}).downRating = c.coverRating;
        b.tables.apply();
        b.wetCell(0, 1);
        b.now([&] {
            WaterHalfLineLogicExtHandler h;
            h.SwapItem(b.cell(0, 0)->item(), nullptr);
            h.SetExtraParams(c.params);
            for (int32_t col = 0; col < 4; ++col) h.BeforeHitCell(b.cell(0, col));
        });
        std::vector<int32_t> ids;
        for (const auto& hit : b.recorder.hits) {
            ids.push_back(hit.id);
            EXPECT_GE(hit.col, 2) << "the cells before the water and the water cell itself stay dry";
        }
        EXPECT_EQ(ids, c.hitsAfter);
    }
}

TEST(WaterLogicExtTest, ToolSweepCarriesWaterFromItsFirstCellOnlyWhileTheLevelHasWater) {
    for (bool levelHasWater : {true, false}) {
        SCOPED_TRACE(levelHasWater);
        WaterBoard b;
        // The wet cell is far from the swept one, so it can matter only through the level's wet
        // count.
        if (levelHasWater) b.wetCell(2, 3);
        b.now([&] {
            HalfLineLogicExt hooks;
            hooks.SwapItem(b.cell(0, 0)->item(), nullptr);
            HalfLineLogicExtParam param;
            param.forceCreateWater = true;
            // This must follow SwapItem, which sets the flag to false for the dry piece at (0, 0)
            // and would wipe out the forced water.
            hooks.SetExtraParams(&param);
            hooks.BeforeHitCell(b.cell(0, 0));
        });
        EXPECT_EQ(b.recorder.cells(3004).size(), levelHasWater ? 1u : 0u);
    }
}

TEST(WaterLogicExtTest, EffectHooksCarryWaterOnlyFromAWetPiece) {
    WaterBoard b;
    b.wetCell(2, 2);
    b.now([&] {
        BombLogicExt dry;
        dry.SwapItem(b.cell(0, 0)->item(), nullptr);
        dry.BeforeHitCell(b.cell(0, 1));
        BombLogicExt partnerWet;
        partnerWet.SwapItem(b.cell(0, 0)->item(), b.cell(2, 2)->item());
        partnerWet.BeforeHitCell(b.cell(1, 1));
        // A bomb spreads water before hitting a cell, not on selection, so this call must add
        // nothing; the five's BeforeHitCell below is the reverse check.
        partnerWet.AfterSelectCell(b.cell(1, 2));
        FiveLogicExt five;
        five.SwapItem(b.cell(2, 2)->item(), nullptr);
        five.BeforeHitCell(b.cell(0, 3));
        five.AfterSelectCell(b.cell(0, 2));
    });
    EXPECT_EQ(b.recorder.cells(3004), (Cells{{1, 1, 0}, {0, 2, 0}}));
}

TEST(WaterLogicExtTest, SwapCarriesWaterOutOfAWetCell) {
    struct Case {
        const char* name;
        bool oneMatch;
        MatchType m1, m2;
        bool wet1, wet2;
        Cells hits;
    };
    // After the exchange: cell1 is (0, 0), cell2 is (0, 1).
    for (const Case& c : {
             Case{"no parameters, cell1 wet", false, MatchType::None, MatchType::None, true, false, {{0, 1, 0}}},
             Case{"no parameters, both wet", false, MatchType::None, MatchType::None, true, true,
                  {{0, 1, 0}, {0, 0, 0}}},
             Case{"only the piece now in cell2 matches", true, MatchType::None, MatchType::Normal, true, true,
                  {{0, 1, 0}}},
             Case{"only the piece now in cell1 matches", true, MatchType::Normal, MatchType::None, true, true,
                  {{0, 0, 0}}},
         }) {
        SCOPED_TRACE(c.name);
        WaterBoard b;
        if (c.wet1) b.wetCell(0, 0);
        if (c.wet2) b.wetCell(0, 1);
        b.now([&] {
            SwapLogicExt hooks;
            SwapLogicExtParam param;
            param.matchType1 = c.m1;
            param.matchType2 = c.m2;
            // Without this call the handler ignores match types and tests both directions, which
            // the first two cases rely on.
            if (c.oneMatch) hooks.SetExtraParams(&param);
            hooks.SwapItemBefore(b.cell(0, 0), b.cell(0, 1));
            hooks.SwapItemAfter(b.cell(0, 0), b.cell(0, 1));
        });
        // Order counts: with both cells wet, cell2 is hit before cell1. In the third case
        // matchType1 is None, so the handler stops after (0, 1).
        EXPECT_EQ(b.recorder.cells(3004), c.hits);
        for (const auto& h : b.recorder.hits) EXPECT_EQ(h.source, HitSource::Swap);
    }
}

}  // namespace water_logic_ext_handlers_test
}  // namespace
}  // namespace Core
