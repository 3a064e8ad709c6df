/*
 * Checks the water group on small boards: what setup counts, how waves hide and come back, and
 * which directions pass through. The board's cells hold a water item even when dry, so the tests
 * can tell listed water from wet water.
 */
#include "match3/effects/water_and_nymphaea_group.h"

#include <gtest/gtest.h>

#include "match3/items/map_items.h"
#include "match3/testing/effect_fixture.h"

namespace Core {
namespace {
namespace water_and_nymphaea_group_test {

using testing::EffectBoard;

WaterMapItem* WaterOf(EffectBoard& b, int32_t r, int32_t c) {
    return dynamic_cast<WaterMapItem*>(b.cell(r, c)->getItemByType(ItemType::WaterMap));
}

TEST(WaterAndNymphaeaGroupTest, CountsOnlyWetWaterAndHidesAWaveOnce) {
    EffectBoard b({"1234", "2341"});
    WaterAndNymphaeaGroup group;
    b.wet(0, 1);
    // The repeated (0, 1) must not be listed twice: m_list gets two entries, and only the wet one
    // counts.
    group.initPathItems(std::vector<RowCol>{RowCol(0, 0), RowCol(0, 1), RowCol(0, 1)});
    EXPECT_EQ(group.m_list.size(), 2u);
    EXPECT_EQ(group.GetWaterNum(), 1);
    EXPECT_EQ(WaterOf(b, 0, 0)->m_itemGroup(), &group);

    // Setup has already listed the wet water as hidden; without this clear the check below would
    // pass even if hiding did nothing.
    group.m_haveNoWaveViewList.clear();
    b.now([&] {
        group.HideOneWaterWave(0, 0);  // dry
        group.HideOneWaterWave(0, 1);
        group.HideOneWaterWave(0, 1);
    });
    EXPECT_EQ(group.m_haveNoWaveViewList, (std::vector<WaterMapItem*>{WaterOf(b, 0, 1)}));

    WaterAndNymphaeaGroup dry;
    dry.initPathItems(std::vector<RowCol>{RowCol(1, 0), RowCol(1, 1)});
    EXPECT_EQ(dry.GetWaterNum(), 0);
}

TEST(WaterAndNymphaeaGroupTest, WavesComeBackOnlyWhereAPieceStandsAndAtLeastHalfShow) {
    EffectBoard b({"1234", "2341"});
    WaterAndNymphaeaGroup group;
    std::vector<RowCol> cells;
    for (int32_t c = 0; c < 4; ++c) {
        b.wet(0, c);
        cells.emplace_back(0, c);
    }
    b.wet(1, 0);
    // This cell goes in last, so it is the final entry the refresh looks at.
    cells.emplace_back(1, 0);
    group.initPathItems(cells);
    // The piece of (1, 0) is gone: its wave stays hidden.
    b.now([&] { b.cell(1, 0)->removeItem(b.cell(1, 0)->item(), false); });
    ASSERT_EQ(group.m_haveNoWaveViewList.size(), 5u);
    // If the first three draws fail, the fourth entry has 2 left and 0 + 2 <= 5 / 2, so it returns
    // without a draw. The empty fifth is skipped, which leaves 4 hidden.
    b.now([&] { group.refreshAllWaterWave(); });
    const auto& hidden = group.m_haveNoWaveViewList;
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), WaterOf(b, 1, 0)), hidden.end());
    // Each wave comes back by a one-in-three draw, and for good once the rest
    // could not bring the shown waves above half: at least one comes back.
    EXPECT_LE(hidden.size(), 4u);
}

TEST(WaterAndNymphaeaGroupTest, OnlyTheFourSidesArePlayStates) {
    for (int32_t d : {2, 4, 8, 16}) EXPECT_EQ(WaterAndNymphaeaGroup::getMaPlayState(d), d);
    for (int32_t d : {0, 1, 6, 32, 30}) EXPECT_EQ(WaterAndNymphaeaGroup::getMaPlayState(d), 0);
}

}  // namespace water_and_nymphaea_group_test
}  // namespace
}  // namespace Core
