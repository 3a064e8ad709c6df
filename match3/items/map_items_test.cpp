// Map items: the floor and under-layer kinds, portals and shafts.

#include "match3/items/map_items.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "match3/board/fall_action.h"
#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/config/game_config.h"
#include "match3/rules/fall_logic.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace map_items_test {

using testing::HitTables;
using testing::ItemLevel;
using testing::kStage;
using testing::ViewParams;

// Makes a hit that carries nothing but its source: colour and second source are None and the last
// argument is -1.
HitProperty From(HitSource source) { return HitProperty(source, ColorType::None, HitSource::None, -1); }

// ---- floors -----------------------------------------------------------------------------------------

TEST(MapItems, OnlyMapIdOneMakesACellWithItsLayers) {
    // Both cells of column 1 get a map id other than 1, while the loop gives every cell of row 0 a
    // tile record and every cell of row 1 a cloud record. Each cell off the board therefore has a
    // layer record that must come to nothing.
    ItemLevel level({"##", "##"}, [](LevelData& d) {
        d.map[0][1] = 2;
        d.map[1][1] = 0;
        for (int32_t c = 0; c < 2; ++c) {
            d.tile.push_back(LevelData::RowColIdItem{2, 0, c});
            d.cloud.push_back(LevelData::RowColIdItem{1, 1, c});
        }
    });
    EXPECT_TRUE(level.cell(0, 0)->isUsed());
    EXPECT_TRUE(level.cell(0, 0)->containItemType(ItemType::TileMap));
    for (RowCol rc : {RowCol(0, 1), RowCol(1, 1)}) {
        SCOPED_TRACE(rc.col + rc.row * 10);
        EXPECT_FALSE(level.cell(rc.row, rc.col)->isUsed());
        // Even the water that every board cell holds is absent here.
        EXPECT_TRUE(level.cell(rc.row, rc.col)->getAllItemList().empty());
    }
}

TEST(MapItems, FloorTintIsACheckerboard) {
    // The tint follows the parity of row plus column: 2 + 3 = 5 is odd and gives 1, 2 + 4 = 6 is
    // even and gives 0.
    EXPECT_EQ(NormalMapItem::newByDataId(1, DataIdSource::Init, 2, 3)->firstCustomData(), 1);
    EXPECT_EQ(NormalMapItem::newByDataId(1, DataIdSource::Init, 2, 4)->firstCustomData(), 0);
}

TEST(MapItems, EveryCellHasDryWaterAndIceIdFourMakesItWet) {
    ItemLevel level({"##"}, [](LevelData& d) { d.ice.push_back(LevelData::RowColIdItem{4, 0, 1}); });
    auto* dry = level.cell(0, 0)->getItemByType<WaterMapItem>(ItemType::WaterMap);
    auto* wet = level.cell(0, 1)->getItemByType<WaterMapItem>(ItemType::WaterMap);
    ASSERT_NE(dry, nullptr);
    ASSERT_NE(wet, nullptr);
    EXPECT_FALSE(dry->IsHaveWaterView());
    EXPECT_FALSE(dry->IsUnderItemSingle());
    EXPECT_TRUE(wet->IsHaveWaterView());
    EXPECT_TRUE(wet->IsUnderItemSingle());
    EXPECT_TRUE(WaterMapItem::isValidWaterItem(0, 1));
    EXPECT_FALSE(WaterMapItem::isValidWaterItem(0, 0));
    // The mask describes the neighbours, not the cell asked: this water is dry itself, yet reports
    // the wet cell to its right.
    EXPECT_EQ(dry->getAroundDir(), static_cast<int32_t>(AroundDir::Right));
}

// Every water item made is named to the test harness, whose board checks
// leave its view out.
TEST(MapItems, EachWaterItemMadeIsLeftOutOfTheBoardChecks) {
    std::vector<int32_t> ignored;
    TestGameAssertBridge::SetAddIgnoreAssertViewHash([&ignored](int32_t hash) { ignored.push_back(hash); });
    auto a = WaterMapItem::getItem(0, 0);
    auto b = WaterMapItem::getItem(1, 2);
    // The callback holds a reference to the local vector, so it must be cleared before the test
    // ends; a water item made later would otherwise write to a dead object.
    TestGameAssertBridge::SetAddIgnoreAssertViewHash(nullptr);
    EXPECT_EQ(ignored, (std::vector<int32_t>{a->GetHashCode(), b->GetHashCode()}));
    EXPECT_NE(a->GetHashCode(), b->GetHashCode());
}

TEST(MapItems, AHitMakesDryWaterWetOnceButNotUnderAConveyor) {
    HitTables tables;
    tables.hit(3100);
    tables.row(ItemType::WaterMap, {3100}).needSubLevel = false;
    tables.apply();
    ItemLevel level({"##"});
    auto* water = level.cell(0, 0)->getItemByType<WaterMapItem>(ItemType::WaterMap);
    int hits = 0;
    // Other items may raise this event too, so just the hits of this water item are counted.
    level.L().gameEvents.onItemHit += [&](Item* item) { hits += item == water ? 1 : 0; };
    level.hit(3100, 0, 0);
    EXPECT_TRUE(water->IsHaveWaterView());
    EXPECT_TRUE(level.cell(0, 0)->isWater());
    // The water is already wet, so this second hit must not raise the event again; the count stays
    // at 1.
    level.hit(3100, 0, 0);
    EXPECT_EQ(hits, 1) << "goal counting only when it becomes wet";

    auto conveyor = std::make_shared<MapItem>();
    // A plain map item of the conveyor type is enough, since the test needs no more than that type
    // lying in the cell.
    conveyor->MapItem::init(0, 1, 1, ItemType::ConveyorMap);
    level.inFrame([&] { level.cell(0, 1)->addItem(conveyor.get()); });
    auto* covered = level.cell(0, 1)->getItemByType<WaterMapItem>(ItemType::WaterMap);
    // Hit 3100 has just wetted the water of the other cell, so the refusal here comes from the
    // conveyor and not from the hit table.
    EXPECT_FALSE(covered->canHitByHitProperty(From(HitSource::Match), 3100));
    level.hit(3100, 0, 1);
    EXPECT_FALSE(covered->IsHaveWaterView());
}

TEST(MapItems, WaterHitsTheLilyOnItsCellAtOnceAndTheNeighboursAfterTheDelay) {
    HitTables tables;
    tables.hit(3004);
    tables.row(ItemType::Nymphaea, {3004});
    tables.apply();
    ViewParams params;
    params.set(ItemType::WaterMap, {{"HitSideNymphaeaDelay", 0.05f}});
    ItemLevel level({"###", "###"});
    // Each lily starts at level 3, so one hit shows as 2 and an untouched lily still reads 3.
    auto lily = [&](int32_t r, int32_t c) {
        auto item = std::make_shared<GameItem>();
        item->GameItem::init(r, c, 1, 1, 3, ItemType::Nymphaea, false);
        return level.place(item, r, c);
    };
    GameItem* own = lily(0, 1);
    GameItem* right = lily(0, 2);
    GameItem* below = lily(1, 1);
    // Seen from the water at (0, 1), this cell is one row and one column away, so it is not among
    // the four neighbours and must keep its level.
    GameItem* diagonal = lily(1, 0);
    auto* water = level.cell(0, 1)->getItemByType<WaterMapItem>(ItemType::WaterMap);
    level.inFrame([&] { water->HitAroundAndSelfNymphaea(); });
    // Checked before any further frame runs: the lily on the water's own cell has lost its level,
    // while the neighbour is still waiting for the delay.
    EXPECT_EQ(own->level(), 2);
    EXPECT_EQ(right->level(), 3);
    level.frames(4);  // 0.05 s is 50 ms: the fourth step
    EXPECT_EQ(right->level(), 2);
    EXPECT_EQ(below->level(), 2);
    EXPECT_EQ(diagonal->level(), 3);
}

// One hit on a tile of level 3, with the reports it must cause. A tile that is destroyed has no
// entry for its last layer.
struct TileHitCase {
    int32_t damage;
    std::vector<std::pair<int32_t, int32_t>> reports;  // level, logic frame
    bool destroyed;
};

TEST(MapItems, ATileReportsEachLostLayerApart) {
    // The delay is shared by the whole program, so it is saved here and put back at the end of the
    // test. The checks in between are EXPECTs, which do not return early and so cannot skip the
    // restore.
    const float savedDelay = GameConfig::GiftBoxHitCollectDelayTime;
    GameConfig::GiftBoxHitCollectDelayTime = 0.032f;  // two logic steps
    const TileHitCase cases[] = {
        {1, {{3, 0}}, false},
        {2, {{3, 0}, {2, 2}}, false},
        // The last layer is left to the destruction.
        {3, {{3, 0}, {2, 2}}, true},
    };
    for (const TileHitCase& c : cases) {
        SCOPED_TRACE(c.damage);
        HitTables tables;
        tables.hit(3200, c.damage);
        tables.row(ItemType::TileMap, {3200});
        tables.apply();
        ItemLevel level({"#"}, [](LevelData& d) { d.tile.push_back(LevelData::RowColIdItem{3, 0, 0}); });
        level.goals.targets = {Target{38, 5, 0}};
        auto* tile = level.cell(0, 0)->getItemByType<TileMapItem>(ItemType::TileMap);
        // With damage 3 the tile is destroyed, so the handler compares a hash saved beforehand
        // instead of reading the tile pointer.
        const int32_t hash = tile->GetHashCode();
        std::vector<std::pair<int32_t, int32_t>> reports;
        // The handler captures this counter by reference and the loop below advances it, so each
        // report is stamped with its step; 0 stands for the hit itself.
        int frame = 0;
        level.L().gameEvents.onItemHit += [&](Item* item) {
            if (item->itemType == ItemType::TileMap && item->GetHashCode() == hash)
                reports.emplace_back(item->level(), frame);
        };
        level.hit(3200, 0, 0);
        // The last report is due at step 2; running on to step 6 would expose a late or repeated
        // one.
        for (frame = 1; frame <= 6; ++frame) level.frame();
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(level.cell(0, 0)->containItemType(ItemType::TileMap), !c.destroyed);
        // The tile may be read only while it is still in the cell. Each call takes one layer off
        // the queue: after damage 2 the calls give 3, then 2, then -1 for an empty queue.
        if (!c.destroyed) {
            // The goal bar reads the collected layers, highest first.
            for (int32_t l = 3; l > 3 - c.damage; --l) EXPECT_EQ(tile->getCollectLevelQueue(), l);
            EXPECT_EQ(tile->getCollectLevelQueue(), -1);
        }
    }
    GameConfig::GiftBoxHitCollectDelayTime = savedDelay;
}

TEST(MapItems, FieldsSeeTheirNeighbourFields) {
    ItemLevel level({"###", "###"}, [](LevelData& d) {
        for (RowCol rc : {RowCol(0, 0), RowCol(0, 1), RowCol(1, 2)}) d.ice.push_back(LevelData::RowColIdItem{6, rc.row, rc.col});
    });
    auto* field = level.cell(0, 1)->getItemByType<FieldItem>(ItemType::Field);
    ASSERT_NE(field, nullptr);
    // Diagonal neighbours count for fields: seen from (0, 1), the field at (0, 0) lies to the left
    // and the one at (1, 2) to the lower right.
    EXPECT_EQ(field->getAroundDir(), static_cast<int32_t>(AroundDir::Left | AroundDir::Right_Bottom));
}

// ---- rose conveyor borders ---------------------------------------------------------------------------

TEST(MapItems, OnlyAClosedTwoByTwoRosePathIsAllSmallCorners) {
    struct Case {
        std::vector<RowCol> path;
        bool smallCorners;
    };
    // The second path has five cells but ends at (2, 0) instead of its start; the third returns to
    // its start but has four cells. Each fails one half of the rule.
    const Case cases[] = {
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, true},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}}, false},
        {{{0, 0}, {0, 1}, {1, 1}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        // This vector owns the pieces and the list beside it holds bare pointers to them, so both
        // must live through the checks. A closed path gets two separate pieces for its shared
        // first and last cell.
        std::vector<std::shared_ptr<RoseBackItem>> items;
        std::vector<RoseBackItem*> list;
        for (RowCol rc : c.path) {
            items.push_back(RoseBackItem::getItem(rc.row, rc.col, 0, false));
            list.push_back(items.back().get());
        }
        for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i) {
            list[i]->checkIsSmallCorner(c.path, i, list);
            EXPECT_EQ(list[i]->isSmallCorner, c.smallCorners) << i;
        }
    }
}

TEST(MapItems, RoseBorderPathShape) {
    auto piece = RoseBackItem::getItem(1, 1, 2, true);
    // (-1, -1) stands for no previous cell and leaves fromDir at None; the next cell is one column
    // further in the same row, which makes toDir Right.
    piece->setPreAndNextPath(RowCol(-1, -1), RowCol(1, 2));
    EXPECT_EQ(piece->fromDir, Dir::None);
    EXPECT_EQ(piece->toDir, Dir::Right);
    EXPECT_EQ(piece->secondCustomData(), static_cast<int32_t>(Dir::Right));
    piece->isStartOrEnd(0, 4);
    EXPECT_EQ(piece->isTwoEnd, 0);
    piece->isStartOrEnd(3, 4);
    EXPECT_EQ(piece->isTwoEnd, 1);
    // An index in the middle changes nothing, so the 1 from the call before remains; a new piece
    // would keep its initial -1.
    piece->isStartOrEnd(2, 4);
    EXPECT_EQ(piece->isTwoEnd, 1);
}

// ---- portals and shafts ----------------------------------------------------------------------------

// Entry (1, 0), exit (0, 1); the pieces fall by the board's fall logic.
struct TransmitLevel {
    // After its first number a record gives the entry's row and column, then the exit's: 1, 0 and
    // 0, 1. The colour goes into portal records alone; for a shaft it is ignored.
    explicit TransmitLevel(bool portal, int32_t color = 0)
        : level({"2#", "3x"}, [&](LevelData& d) {
              if (portal)
                  d.portal.push_back(LevelData::Portal{1, 1, 0, 0, 1, color});
              else
                  d.shaft.push_back(LevelData::Shaft{1, 1, 0, 0, 1});
          }) {}
    // Running actions advance before new falls are started, so a fall begun in one step makes its
    // first progress in the next. The step counts checked below depend on this order.
    void fallStep() {
        level.inFrame([&] {
            level.L().logicRunner.updateAction();
            level.L().fallMatchRunner->updateAction();
            level.L().fallLogic->handleFall();
        });
        level.time += 16;
    }
    TransmitMapItem* entry() { return level.cell(1, 0)->GetTransmitMapItem(true); }
    TransmitMapItem* exit() { return level.cell(0, 1)->GetTransmitMapItem(false); }
    ItemLevel level;
};

TEST(Transmit, PairsAreMadeFromTheRecordAndOnlyPortalsHaveViews) {
    for (bool portal : {true, false}) {
        SCOPED_TRACE(portal);
        TransmitLevel t(portal);
        ASSERT_NE(t.entry(), nullptr);
        ASSERT_NE(t.exit(), nullptr);
        EXPECT_EQ(t.entry()->itemType, portal ? ItemType::EnterPortalMap : ItemType::EnterShaftMap);
        EXPECT_EQ(t.exit()->itemType, portal ? ItemType::ExitPortalMap : ItemType::ExitShaftMap);
        EXPECT_EQ(t.entry()->connectRowCol, RowCol(0, 1));
        EXPECT_EQ(t.exit()->connectRowCol, RowCol(1, 0));
        // A portal record with colour 0 shows colour 5 at both ends.
        const ColorType color = portal ? ColorType::Color5 : ColorType::None;
        EXPECT_EQ(t.entry()->color(), color);
        EXPECT_EQ(t.exit()->color(), color);
        testing::MessageTrace trace(t.level.L());
        int views = 0;
        for (const auto& c : trace.creates)
            views += c.hashCode == t.entry()->GetHashCode() || c.hashCode == t.exit()->GetHashCode() ? 1 : 0;
        // Shaft ends answer false to NeedCreateItemView, so no create message may carry their
        // hashes.
        EXPECT_EQ(views, portal ? 2 : 0);
    }
}

TEST(Transmit, APieceCrossesInItsFallTimeAndTheEntryPlaysTheTrigger) {
    for (bool portal : {true, false}) {
        SCOPED_TRACE(portal);
        TransmitLevel t(portal, 3);
        GameItem* piece = t.level.piece(1, 0);
        t.level.watchBaseData({kStage});
        // Discards the messages of the set-up, so that the stages read at the end come from the
        // crossing.
        t.level.drain();
        t.fallStep();
        // The piece belongs to the exit cell as soon as the fall starts, although its fall is
        // still running; the entry cell is empty at that same moment.
        ASSERT_EQ(t.level.piece(0, 1), piece);
        EXPECT_TRUE(t.level.cell(1, 0)->isEmpty());
        EXPECT_TRUE(piece->isStatus(GameItemStatus::FallStart));
        const int32_t ms = GameLogic::TimeToFallMsTime(piece->fallActionFrames);
        ASSERT_GT(ms, 0);
        int steps = 0;
        // The bound of 100 keeps a fall that never ends from hanging the test; the step count
        // below then fails instead.
        while (piece->isStatus(GameItemStatus::FallStart) && steps < 100) {
            t.fallStep();
            ++steps;
        }
        // The division rounds up to whole steps of 16 ms: a fall of 48 ms takes 3 steps, one of 50
        // ms takes 4.
        EXPECT_EQ(steps, (ms + 15) / 16);
        EXPECT_EQ(t.entry()->triggerCount, 1);
        std::vector<int32_t> stages;
        for (const auto& snapshot : t.level.baseData(t.entry()->GetHashCode())) stages.push_back(snapshot[kStage]);
        // A single pulse leaves two snapshots, the stage going to 2 and then back to 1.
        EXPECT_EQ(stages, (std::vector<int32_t>{2, 1}));
    }
}

TEST(Transmit, IntoAHiddenExitTheEntryStaysStill) {
    TransmitLevel t(true);
    t.level.cell(0, 1)->setIsHidden(true);
    t.level.watchBaseData();
    t.level.drain();
    t.fallStep();
    // The piece must really have crossed, otherwise the missing trigger below would prove nothing.
    ASSERT_FALSE(t.level.cell(0, 1)->isEmpty());
    EXPECT_EQ(t.entry()->triggerCount, 0);
    EXPECT_TRUE(t.level.baseData(t.entry()->GetHashCode()).empty());
}

TEST(Transmit, APieceThatMayNotFallLeavesTheExitEmpty) {
    TransmitLevel t(false);
    t.level.cell(1, 0)->forbidFallAdd();
    // An unhindered piece crosses in the first step, so five steps without movement show that the
    // ban holds.
    for (int i = 0; i < 5; ++i) t.fallStep();
    EXPECT_TRUE(t.level.cell(0, 1)->isEmpty());
    EXPECT_FALSE(t.level.cell(1, 0)->isEmpty());
    t.level.cell(1, 0)->forbidFallSub();
    // One step is enough once the ban is lifted, so nothing else was holding the piece back.
    t.fallStep();
    EXPECT_FALSE(t.level.cell(0, 1)->isEmpty());
}

}  // namespace map_items_test
}  // namespace
}  // namespace Core
