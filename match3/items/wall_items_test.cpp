/*
 * Checks rope walls and their corners on small boards whose vertical borders come from ids in the
 * level data. Hits go through the border slot, as a wall is owned by its slot and not by a cell.
 * The outcome is read back from the slot: empty, a lower level or no change. The corner test also
 * reads the queued view removals after each hit, so its hits must stay in order.
 */
#include "match3/items/wall_items.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match3/items/map_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace wall_items_test {

using testing::HitTables;
using testing::ItemLevel;

constexpr int32_t kWallHit = 3003;

// Hits the vertical border slot left of the cell.
HitResult HitLeftBorder(ItemLevel& level, int32_t r, int32_t c) {
    // The slot must hold a wall before the call, because an empty slot afterwards is read as
    // Destroyed.
    GameBorderCell* slot = level.L().gameVerBorderCells[r][c];
    BorderItem* wall = slot->borderItem();
    // Taken before the hit, which may destroy the wall; afterwards the wall is fetched from the
    // slot again and the old pointer is not used.
    const int32_t before = wall != nullptr ? wall->level() : 0;
    level.inFrame([&] { slot->onHit(HitManager::GenHitGuid(), HitManager::getHitInfo(kWallHit), HitProperty{}); });
    if (slot->borderItem() == nullptr) return HitResult::Destroyed;
    return slot->borderItem()->level() < before ? HitResult::Hited : HitResult::None;
}

TEST(Walls, ABreakingWallsLevelComesFromItsDataId) {
    ItemLevel level({"#"});
    // Pairs of border id and expected level. Id 5 lies just past the rope range and falls back to
    // 0.
    const std::pair<int32_t, int32_t> cases[] = {{2, 3}, {3, 2}, {4, 1}, {5, 0}};
    for (auto [id, expected] : cases) {
        auto wall = BreakingWallItem::newByDataId(id, DataIdSource::Init, 0, 0, BorderDirection::Horizontal);
        EXPECT_EQ(wall->level(), expected) << id;
        EXPECT_EQ(wall->secondCustomData(), static_cast<int32_t>(BorderDirection::Horizontal));
    }
    auto plain = WallItem::newByDataId(1, DataIdSource::Init, 0, 0, BorderDirection::Vertical);
    EXPECT_EQ(plain->firstCustomData(), static_cast<int32_t>(BorderDirection::Vertical));
}

TEST(Walls, AWallBetweenTwoCoveredCellsTakesNoHit) {
    HitTables tables;
    tables.hit(kWallHit);
    tables.row(ItemType::RopeWallBorder, {kWallHit});
    tables.apply();
    ItemLevel level({"..", ".."}, [](LevelData& d) {
        d.vBorder[0][1] = 2;  // between (0,0) and (0,1), level 3
        // One cloud on each side of the wall, so both cells count as covered.
        d.cloud.push_back(LevelData::RowColIdItem{1, 0, 0});
        d.cloud.push_back(LevelData::RowColIdItem{1, 0, 1});
    });
    EXPECT_EQ(HitLeftBorder(level, 0, 1), HitResult::None);
    // One cell uncovered: the wall takes hits again.
    Item* cloud = level.cell(0, 1)->getItemByType(ItemType::CloudMap);
    // Uncovers only (0, 1). The cloud on (0, 0) stays, which shows that a single covered side does
    // not shield the wall.
    level.inFrame([&] { cloud->RunDestroy(HitProperty{}, false, true); });
    EXPECT_EQ(HitLeftBorder(level, 0, 1), HitResult::Hited);
}

TEST(Walls, ACornerLosesItsViewWithItsLastBreakingWallButNotWhileAPlainWallMeetsIt) {
    HitTables tables;
    // Strong enough to break any of these walls at once, as the highest level among them is 3.
    tables.hit(kWallHit, 5);
    tables.row(ItemType::RopeWallBorder, {kWallHit});
    tables.apply();
    ItemLevel level({"...", "...", "..."}, [](LevelData& d) {
        // Corner (1,1): breaking walls above and below it.
        d.vBorder[0][1] = 2;
        d.vBorder[1][1] = 3;
        // Corner (1,2): a plain wall above, a breaking wall below.
        d.vBorder[0][2] = 1;
        // Ids 2, 3 and 4 make the three rope walls counted below; id 1 is the plain wall and is
        // not among them.
        d.vBorder[1][2] = 4;
    });
    GameLogic& l = level.L();
    auto* ropes = dynamic_cast<BreakingWallLinkItem*>(l.gameLinkBorderCells[1][1]->borderItem());
    // One breaking wall is enough to make the corner a breaking one, even with a plain wall on
    // another side.
    auto* mixed = dynamic_cast<BreakingWallLinkItem*>(l.gameLinkBorderCells[1][2]->borderItem());
    ASSERT_NE(ropes, nullptr);
    ASSERT_NE(mixed, nullptr);
    const int32_t ropeWalls = l.GetItemCount(ItemType::RopeWallBorder);
    EXPECT_EQ(ropeWalls, 3);
    EXPECT_EQ(l.GetItemCount(ItemType::RopeWallLinkBorder), 0);  // corners are not counted
    // Clears what building the level queued, so the lists below hold only removals caused by the
    // hits.
    level.drain();
    // Takes the messages out of the queue, so each call returns just the removals since the
    // previous call.
    auto removedViews = [&] {
        std::vector<int32_t> out;
        for (const auto& m : testing::TakeMessages<RemoveItemViewStruct>(l)) out.push_back(m.hashCode);
        return out;
    };
    ASSERT_EQ(HitLeftBorder(level, 0, 1), HitResult::Destroyed);
    const std::vector<int32_t> first = removedViews();
    // The wall below corner (1, 1) still stands, so the corner keeps its view.
    EXPECT_EQ(std::count(first.begin(), first.end(), ropes->GetHashCode()), 0);
    EXPECT_EQ(l.GetItemCount(ItemType::RopeWallBorder), ropeWalls - 1);
    ASSERT_EQ(HitLeftBorder(level, 1, 1), HitResult::Destroyed);
    const std::vector<int32_t> second = removedViews();
    // With both of its walls gone, the corner sends its removal exactly once.
    EXPECT_EQ(std::count(second.begin(), second.end(), ropes->GetHashCode()), 1);
    ASSERT_EQ(HitLeftBorder(level, 1, 2), HitResult::Destroyed);
    const std::vector<int32_t> third = removedViews();
    // The plain wall above corner (1, 2) never reports itself gone, so that side stays marked and
    // the view remains.
    EXPECT_EQ(std::count(third.begin(), third.end(), mixed->GetHashCode()), 0);
    EXPECT_EQ(l.GetItemCount(ItemType::RopeWallBorder), 0);
    EXPECT_EQ(l.getBorder(1, 0, 1, 1), nullptr);  // falls and matches no longer see it
}

TEST(Walls, ABreakingWallKeepsItsFirstAndItsLastCorner) {
    auto wall = BreakingWallItem::Create(0, 0, BorderDirection::Horizontal);
    // The wall stores raw pointers, so these locals have to keep the corners alive during the
    // test.
    auto a = BreakingWallLinkItem::Create(0, 0, 0, BorderDirection::Link);
    auto b = BreakingWallLinkItem::Create(0, 1, 0, BorderDirection::Link);
    auto c = BreakingWallLinkItem::Create(0, 2, 0, BorderDirection::Link);
    wall->SetCurLink(a.get());
    wall->SetCurLink(b.get());
    wall->SetCurLink(c.get());
    EXPECT_EQ(wall->LinkItem[0], a.get());
    // The third call overwrites slot 1, which held the second corner; slot 0 is not touched once
    // filled.
    EXPECT_EQ(wall->LinkItem[1], c.get());
}

}  // namespace wall_items_test
}  // namespace
}  // namespace Core
