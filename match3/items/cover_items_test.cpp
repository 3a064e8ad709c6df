// Single-cell covers: clouds, iron nets and hidden boards.

#include <gtest/gtest.h>

#include <vector>

#include "match3/items/map_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace cover_items_test {

using testing::HitTables;
using testing::ItemLevel;
using testing::kState;

constexpr int32_t kHit = 3300;

// Registers one hit id for all three cover kinds, with the damage that hit() gives by default; the
// tests below see it take one level per hit.
struct CoverTables {
    CoverTables() {
        tables.hit(kHit);
        for (ItemType t : {ItemType::CloudMap, ItemType::IronNetwork, ItemType::HiddenBoardMap})
            tables.row(t, {kHit});
        tables.apply();
    }
    HitTables tables;
};

// Clouds and iron nets share the cloud list of the level data, and the layer id alone decides
// which of them is made. hitsToClear doubles as the expected starting level.
struct CloudCase {
    const char* name;
    int32_t cloudId;  // level layer id: clouds 1, 2; iron nets 5, 6
    ItemType type;
    int32_t hitsToClear;
};

TEST(Covers, BlockMatchingUntilClearedThenTheReleasedPieceIsExaminedAFrameLater) {
    const CloudCase cases[] = {
        {"cloud of level 2", 2, ItemType::CloudMap, 2},
        {"iron net of level 2", 6, ItemType::IronNetwork, 2},
        {"iron net of level 1", 5, ItemType::IronNetwork, 1},
    };
    for (const CloudCase& c : cases) {
        SCOPED_TRACE(c.name);
        CoverTables tables;
        ItemLevel level({"1"}, [&](LevelData& d) { d.cloud.push_back(LevelData::RowColIdItem{c.cloudId, 0, 0}); });
        GameCell* cell = level.cell(0, 0);
        Item* cover = cell->getItemByType(c.type);
        // An ASSERT, because the cover is dereferenced right after.
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->level(), c.hitsToClear);
        EXPECT_TRUE(cell->isForbidMatch());
        GameItem* piece = level.piece(0, 0);
        // The piece is made Stable by hand, so that its later change to HalfStable can only come
        // from the recheck after the cover has gone.
        piece->SetCurItemStatus(GameItemStatus::Stable);
        // Every hit but the last must leave the cell blocked. For a cover of level 1 the loop does
        // not run.
        for (int i = 1; i < c.hitsToClear; ++i) {
            level.hit(kHit, 0, 0);
            EXPECT_TRUE(cell->isForbidMatch());
        }
        level.hit(kHit, 0, 0);
        EXPECT_FALSE(cell->isForbidMatch());
        EXPECT_FALSE(cell->containItemType(c.type));
        // 1/60 s rounds to 17 ms: the second logic step.
        level.frame();
        EXPECT_TRUE(piece->isStatus(GameItemStatus::Stable));
        // One step is 16.7 ms, short of the 17 ms delay; two steps make 33.3 ms, so the piece is
        // rechecked here and becomes HalfStable.
        level.frame();
        EXPECT_TRUE(piece->isStatus(GameItemStatus::HalfStable));
    }
}

TEST(Covers, TheRecheckSparesAFallingPiece) {
    CoverTables tables;
    ItemLevel level({"1"}, [](LevelData& d) { d.cloud.push_back(LevelData::RowColIdItem{1, 0, 0}); });
    GameItem* piece = level.piece(0, 0);
    level.hit(kHit, 0, 0);
    // The status changes between the clearing hit and the recheck. The recheck has to go by the
    // status it finds when it runs, or it would stop a piece that has begun to fall.
    piece->SetCurItemStatus(GameItemStatus::FallStart);
    level.frames(2);
    EXPECT_TRUE(piece->isStatus(GameItemStatus::FallStart));
}

TEST(Covers, AnIronNetHitShowsNoPulse) {
    CoverTables tables;
    ItemLevel level({"1"}, [](LevelData& d) { d.cloud.push_back(LevelData::RowColIdItem{6, 0, 0}); });
    Item* net = level.cell(0, 0)->getItemByType(ItemType::IronNetwork);
    level.watchBaseData();
    // Drops what was queued while the level was set up, so the snapshots read below come from the
    // hit alone.
    level.drain();
    level.hit(kHit, 0, 0);
    const auto snapshots = level.baseData(net->GetHashCode());
    for (const auto& s : snapshots) EXPECT_NE(s[kState], static_cast<int32_t>(ItemState::OnHit));
    // The drop from 2 to 1 proves that the hit landed, so the missing OnHit state is not just a
    // miss.
    EXPECT_EQ(net->level(), 1);
}

// Makes every cloud a target, whatever its level, and nothing else.
struct CloudGoals : testing::Goals {
    bool isTargetItem(const Item* item) const override { return item->itemType == ItemType::CloudMap; }
};

TEST(Covers, AClearedCloudFliesToItsGoalWhenCloudsAreATarget) {
    CoverTables tables;
    ItemLevel level({"1", "2"}, [](LevelData& d) {
        d.cloud.push_back(LevelData::RowColIdItem{2, 0, 0});
        d.cloud.push_back(LevelData::RowColIdItem{1, 1, 0});
    });
    CloudGoals goals;
    level.L().levelMode = &goals;
    level.drain();
    level.hit(kHit, 0, 0);
    EXPECT_TRUE(testing::TakeMessages<CloudCollectViewStruct>(level.L()).empty()) << "level 1 is still a cloud";
    level.hit(kHit, 0, 0);
    level.hit(kHit, 1, 0);
    // One message for each cleared cloud, not for each hit: three hits, two clouds, two messages.
    EXPECT_EQ(testing::TakeMessages<CloudCollectViewStruct>(level.L()).size(), 2u);
    // The goals object dies before the level does, so levelMode is pointed back at the level's own
    // goals.
    level.L().levelMode = &level.goals;
}

TEST(Covers, CloudsLeftGoOnceTheirGoalIsComplete) {
    ItemLevel level({"12"}, [](LevelData& d) {
        d.cloud.push_back(LevelData::RowColIdItem{2, 0, 0});
        d.cloud.push_back(LevelData::RowColIdItem{1, 0, 1});
    });
    // The goal stands at 2 of 3, so the first call must leave the clouds alone. Raising hasNum to
    // 3 completes it.
    level.goals.targets = {Target{42, 3, 2}};
    // Starts as true so that the first check passes only if the call really returned false.
    bool cleared = true;
    level.inFrame([&] { cleared = CloudMapItem::DestroyAllAfterTarget(&level.L()); });
    EXPECT_FALSE(cleared);
    level.goals.targets[0].hasNum = 3;
    // A single call removes the cloud of level 2 as well as that of level 1. No hit tables are set
    // up, since this way of clearing does not depend on them.
    level.inFrame([&] { cleared = CloudMapItem::DestroyAllAfterTarget(&level.L()); });
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(level.cell(0, 0)->isCloud());
    EXPECT_FALSE(level.cell(0, 1)->isCloud());
    EXPECT_FALSE(level.cell(0, 0)->isForbidMatch());
}

TEST(Covers, AHiddenBoardHidesItsCellAndAfterItGoesTheCellRestsSixteenFrames) {
    CoverTables tables;
    ItemLevel level({"12"}, [](LevelData& d) { d.carpet.push_back(LevelData::RowColIdItem{2, 0, 0}); });
    GameCell* cell = level.cell(0, 0);
    ASSERT_TRUE(cell->isHidden());
    EXPECT_FALSE(level.cell(0, 1)->isHidden());
    level.hit(kHit, 0, 0);
    EXPECT_FALSE(cell->isHidden());
    // The cell stops being hidden at once, but falling and matching stay blocked for the rest
    // period, so nothing moves in or matches there yet.
    EXPECT_TRUE(cell->isForbidFall());
    EXPECT_TRUE(cell->isForbidMatch());
    // 16/60 s is 267 ms: released in the seventeenth step.
    level.frames(16);
    EXPECT_TRUE(cell->isForbidFall());
    // Sixteen steps add up to 266.7 ms, just under the 267 ms; the seventeenth reaches 283.3 ms.
    level.frame();
    EXPECT_FALSE(cell->isForbidFall());
    EXPECT_FALSE(cell->isForbidMatch());
}

TEST(Covers, HiddenBoardScoringCellsAreCachedPerLogicFrame) {
    // Row 0: three hidden boards; the right one borders an open cell below it.
    ItemLevel level({"###", "xx#"}, [](LevelData& d) {
        for (int32_t c = 0; c < 3; ++c) d.carpet.push_back(LevelData::RowColIdItem{1, 0, c});
        // A 0 in the map makes the cell unused. Row 1 then has one open cell, at column 2.
        d.map[1][0] = d.map[1][1] = 0;
    });
    auto* board = level.cell(0, 0)->getItemByType<HiddenBoardMapItem>(ItemType::HiddenBoardMap);
    std::vector<RowCol> self, add;
    board->GetSelfWholeCells(self);
    // The answer covers all hidden boards of the level, not just the one asked.
    EXPECT_EQ(self, (std::vector<RowCol>{{0, 0}, {0, 1}, {0, 2}}));
    board->GetWholeAddIncomeCells(add);
    // Only the board at 0, 2 touches the open cell 1, 2; the other two have unused cells below
    // them.
    EXPECT_EQ(add, std::vector<RowCol>{RowCol(0, 2)});
    // Same frame: the cache answers even though the board changed.
    level.cell(1, 2)->addItem(HiddenBoardMapItem::getItem(1, 2, 1).get());
    level.cell(1, 2)->getItemByType(ItemType::HiddenBoardMap)->initData();
    std::vector<RowCol> again;
    board->GetSelfWholeCells(again);
    // The board added at 1, 2 is in the list although fixframes has not moved since the first
    // query.
    EXPECT_EQ(again, (std::vector<RowCol>{{0, 0}, {0, 1}, {0, 2}, {1, 2}})) << "a new board resets the cache";
    std::vector<RowCol> cached;
    board->GetSelfWholeCells(cached);
    EXPECT_EQ(cached, again);
    // Moves on to the next logic frame by hand, without running any game logic that could change
    // the board.
    ++level.L().fixframes;
    std::vector<RowCol> next;
    board->GetWholeAddIncomeCells(next);
    // The only open cell now has a board of its own, so no board is left that could uncover one.
    EXPECT_TRUE(next.empty()) << "every hidden board now borders only boards or unused cells";
    EXPECT_EQ(board->IncomeKeyName(true), "Carpet_Target");
    EXPECT_EQ(board->IncomeKeyName(false), "Carpet_NoTarget");
}

}  // namespace cover_items_test
}  // namespace
}  // namespace Core
