/*
 * Fires bombs and windmills on small boards with hand-made rings and compares the recorded hits,
 * their times in milliseconds and the fall holds with exact lists. Each test empties the shared
 * ring maps, sets up its board, starts the effect inside now and lets run play out the queued
 * steps. Holds are checked to be back at zero afterwards, so one that is never released fails the
 * test.
 */
#include "match3/effects/bomb_logic.h"

#include <gtest/gtest.h>

#include "match3/config/effect_hit_position_config.h"
#include "match3/effects/special_effects.h"
#include "match3/items/special_items.h"
#include "match3/testing/effect_fixture.h"

namespace Core {
namespace {
namespace bomb_logic_test {

using testing::EffectBoard;

// The ring maps are static and shared by all tests, so they are emptied on both sides of each one.
// Declared before the board, it is destroyed after it, when no queued step of that board can still
// point into the maps.
struct Rings {
    Rings() { EffectHitPositionConfig::ClearRings(); }
    ~Rings() { EffectHitPositionConfig::ClearRings(); }
};

TEST(BombLogicTest, RingMapWithoutRingsHitsOnlyTheCentreAndReportsNothing) {
    Rings rings;
    EffectBoard b({"123", "231", "312"});
    b.params.set(ItemType::Bomb, {{"BombFallForbidTime", 0.048f}});
    auto* bomb = b.level.place(BombItem::getItem(1, 1, false, false), 1, 1);
    b.level.drain();
    b.now([&] { BombLogic::exec(bomb, nullptr, 1, 1, HitSource::Swap, 0); });
    // The hold is in place as soon as exec returns, though its time comes from fallForbidTime
    // alone.
    EXPECT_EQ(b.cell(1, 1)->forbidFall, 1);
    b.run();
    EXPECT_EQ(b.recorder.cells(2002), (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{1, 1, 0}}));
    EXPECT_EQ(b.cell(1, 1)->forbidFall, 0);
    // Colour counts are sent by the last ring's step, and without rings there is no such step.
    EXPECT_TRUE(testing::TakeMessages<ActivityItemCollectViewStruct>(b.L()).empty());
}

TEST(BombLogicTest, SuperColourBombsBombGoesOffTwiceUnderItsGenerationMarks) {
    Rings rings;
    EffectHitPositionConfig::BombHitPositionRing.set(1, {1, 8});
    EffectBoard b({"123", "231", "312"});
    // The ring delay is not set here, so only this wait and the four extra frames separate the
    // hits.
    b.params.set(ItemType::Bomb, {{"SuperFiveBombDelay", 0.16f}});
    auto* bomb = b.level.place(BombItem::getItem(1, 1, false, false), 1, 1);
    bomb->setIsGenFromSuperFive(true);
    // Marks are read by firing: 701 by the first, 702 by the second.
    bomb->SetItemGenMark(701);
    bomb->SetItemGenMark(702);
    b.now([&] { BombLogic::exec(bomb, nullptr, 1, 1, HitSource::Five, 0); });
    b.run();
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> got;
    // Border hits are left out, and the guid of a 2001 hit is replaced by 0 because it is
    // generated afresh each time.
    for (const auto& h : b.recorder.hits)
        if (h.borderDir == 0) got.emplace_back(h.id, h.col, h.timeMs, h.id == 2002 ? h.guid : 0);
    // Rings go 4 frames after their delay of 0; the second firing 160 ms later.
    EXPECT_EQ(got, (std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>{{2002, 1, 0, 701},
                                                                                 {2002, 0, 80, 701},
                                                                                 {2002, 2, 80, 701},
                                                                                 {2002, 1, 160, 702},
                                                                                 {2001, 1, 160, 0},
                                                                                 {2002, 0, 240, 702},
                                                                                 {2002, 2, 240, 702}}));
    EXPECT_EQ(b.L().bombNum, 0) << "set off by a colour bomb";
    // One bomb, counted once per firing.
    EXPECT_EQ(b.L().bombItemNum, 2);
    // The queued callbacks own the clones, so none may be left once all steps have run.
    EXPECT_EQ(Effects::LiveClones(), 0);
    for (int32_t hold : b.fallHolds()) EXPECT_EQ(hold, 0);
}

// A spun-away windmill's ring bomb, as the item asks the effects for it: the
// root and its four borders at once, each ring a ring's delay later, falls held
// in the root and the ring cells until the last ring.
TEST(BombLogicTest, AWindMillRingBombHitsTheRootAndItsBordersThenEachRing) {
    Rings rings;
    // Offsets from the root at (2, 1): ring 1 lands on (2, 0) and (2, 2), ring 2 on (0, 1).
    EffectHitPositionConfig::FiveFiveHitPositionRing.set(1, {RowCol(0, -1), RowCol(0, 1)});
    EffectHitPositionConfig::FiveFiveHitPositionRing.set(2, {RowCol(-2, 0), RowCol(0, 3)});  // (0, 4) is off the board
    EffectBoard b({"1231", "2312", "3123"});
    IItemEffects& effects = SpecialEffects::Instance();
    b.now([&] {
        effects.execHitWindMill(2, 1, HitProperty(HitSource::FiveFive, ColorType::None, HitSource::None, -1),
                                EffectHitPositionConfig::FiveFiveHitPositionRing, 0.016f, 0.032f, 0.0f);
    });
    // Checked before run: the hold covers ring cells from the start, long before their own hit. It
    // lasts 2 x 0.032 + 0.016 = 0.08 s, past the last ring at 0.064 s.
    EXPECT_EQ(b.cell(2, 1)->forbidFall, 1);
    EXPECT_EQ(b.cell(0, 1)->forbidFall, 1);
    b.run();
    EXPECT_EQ(b.recorder.cells(2008),
              (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{2, 1, 0}, {2, 0, 32}, {2, 2, 32}, {0, 1, 64}}));
    int borders = 0;
    for (const auto& h : b.recorder.hits) borders += h.borderDir == static_cast<int32_t>(AroundDir::FourDir) ? 1 : 0;
    EXPECT_EQ(borders, 4);  // the root's, then one per ring cell on the board
    for (int32_t hold : b.fallHolds()) EXPECT_EQ(hold, 0);
}

}  // namespace bomb_logic_test
}  // namespace
}  // namespace Core
