#include "match3/board/game_cell.h"

#include <gtest/gtest.h>

#include "match3/items/map_items.h"
#include "match3/items/wall_items.h"
#include "match3/board/game_border_cell.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace game_cell_test {

using testing::MakeLevel;
using testing::RunningLevel;

class CountingCover : public MapItem {
public:
    int refreshed = 0;
    void RefreshIsHidden(bool) override { ++refreshed; }
};

// Hit 1 takes one level; colour pieces and rope walls take it.
class HitTables {
public:
    HitTables() {
        HitManager::ClearTables();
        HitInfo hit;
        hit.id = 1;
        hit.damageMete = 1;
        hit.downRating = 0;
        HitManager::SetHitInfo(hit);
        ItemHitData takes;
        takes.damageInTypes = {1};
        HitManager::SetItemHitData(ItemType::Color, ItemStage::DefaultStage, takes);
        HitManager::SetItemHitData(ItemType::RopeWallBorder, ItemStage::DefaultStage, takes);
    }
    ~HitTables() { HitManager::ClearTables(); }
};

TEST(GameCell, KeysAndNeighbourLinks) {
    EXPECT_EQ(GameCell::GetCellKey(3, 7), 30007);
    auto record = MakeLevel({"1234", "2345", "3451"});
    RunningLevel level(record.get());
    GameCell* c00 = level.cell(0, 0);
    EXPECT_EQ(c00->topCell, nullptr);
    EXPECT_EQ(c00->leftTopCell, nullptr);
    EXPECT_EQ(c00->rightTopCell, nullptr);
    EXPECT_EQ(c00->leftCell, nullptr);
    EXPECT_EQ(level.cell(1, 0)->leftCell, nullptr);
    GameCell* c11 = level.cell(1, 1);
    EXPECT_EQ(c11->topCell, level.cell(0, 1));
    EXPECT_EQ(c11->leftTopCell, level.cell(0, 0));
    EXPECT_EQ(c11->rightTopCell, level.cell(0, 2));
    EXPECT_EQ(c11->leftCell->rightCell, c11);
    EXPECT_EQ(level.cell(1, 3)->rightCell, nullptr);
    // A slot is shared by the cells on either side.
    EXPECT_EQ(level.cell(0, 1)->bottomBorderCell, c11->topBorderCell);
    EXPECT_EQ(level.cell(1, 0)->rightBorderCell, c11->leftBorderCell);
    EXPECT_EQ(c11->key, 10001);
}

TEST(GameCell, CountedProhibitions) {
    auto record = MakeLevel({"12", "34"});
    RunningLevel level(record.get());
    GameCell* c = level.cell(0, 0);
    c->forbidAdd();
    c->forbidMatchSub();
    EXPECT_FALSE(c->isForbidMatch());
    EXPECT_TRUE(c->isForbidFall());
    c->forbidSplitCell();
    c->forbidSplitCell();
    c->enableSplitCell();
    EXPECT_TRUE(c->isSplitCell);
    c->enableSplitCell();
    EXPECT_FALSE(c->isSplitCell);
    c->forbidMatchSub();  // a release without an add drives the count below zero
    c->forbidMatchAdd();
    EXPECT_FALSE(c->isForbidMatch());
}

// Logic steps the fall-and-match state needs until the prohibition is released.
int StepsHeld(GameLogic& logic, GameCell* c, const std::function<void()>& forbid, const std::function<bool()>& held) {
    logic.fsm.setCurrentState(logic.fallMatchState);
    forbid();
    int steps = 0;
    while (held() && steps < 50) {
        logic.RunLogicFrame();
        ++steps;
    }
    (void)c;
    return steps;
}

TEST(GameCell, TimedProhibitionsRoundToWholeMillisecondsAndStepInTheFallState) {
    auto record = MakeLevel({"12", "34"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    GameCell* c = level.cell(0, 0);
    auto fall = [&](float s) {
        return StepsHeld(logic, c, [&] { c->temporaryForbidFall(s); }, [&] { return c->isForbidFall(); });
    };
    EXPECT_EQ(GameLogic::TimeToMsTime(0.0005f), 0);
    EXPECT_EQ(GameLogic::TimeToMsTime(0.0015f), 2);
    EXPECT_EQ(GameLogic::TimeToMsTime(0.0025f), 2);
    EXPECT_EQ(fall(0.0004f), 0);
    EXPECT_EQ(fall(0.0005f), 0);
    EXPECT_EQ(fall(0.0015f), 1);
    EXPECT_EQ(fall(0.0025f), 1);
    EXPECT_EQ(StepsHeld(logic, c, [&] { c->temporaryForbidHit(3); }, [&] { return c->forbidHit > 0; }), 4);
    // temporaryForbid raises both counters with two timers.
    c->temporaryForbid(0.05f);
    EXPECT_TRUE(c->isForbidMatch());
    EXPECT_TRUE(c->isForbidFall());

    // A release waits while another state is current, and steps in the post-success state.
    c->temporaryForbidMatch(0.016f);
    logic.fsm.setCurrentState(logic.swapState);
    for (int i = 0; i < 10; ++i) logic.RunLogicFrame();
    EXPECT_TRUE(c->isForbidMatch());
    logic.fsm.setCurrentState(logic.postSuccessState);
    for (int i = 0; i < 4; ++i) logic.RunLogicFrame();
    EXPECT_FALSE(c->isForbidMatch());
}

TEST(GameCell, HitProhibitionStopsItemHitsButNotBorderHits) {
    HitTables tables;
    auto record = MakeLevel({"12", "34"});
    record->vBorder[0][1] = 4;  // a rope wall of level 1 between (0,0) and (0,1)
    RunningLevel level(record.get());
    GameCell* c = level.cell(0, 0);
    GameCell* right = level.cell(0, 1);
    ASSERT_NE(c->rightBorderCell->borderItem(), nullptr);
    const HitInfo* hit = HitManager::getHitInfo(1);
    c->forbidHitAdd();
    c->onHit(7, hit, HitProperty{});
    EXPECT_EQ(c->item()->level(), 1);
    EXPECT_TRUE(c->item()->hitGuidList().empty());

    // The border item is gone from its slot before its destroy logic runs.
    bool slotEmptyAtDestroy = false;
    level.logic->gameEvents.addItemDestroyObserver([&](Item* item) {
        if (item->itemType == ItemType::RopeWallBorder) slotEmptyAtDestroy = right->leftBorderCell->isEmpty();
    });
    c->onHitBorderItem(8, hit, HitProperty{}, static_cast<int32_t>(AroundDir::Right));
    EXPECT_TRUE(slotEmptyAtDestroy);
    EXPECT_EQ(c->GetBorderItemByDir(static_cast<int32_t>(AroundDir::Right)), nullptr);
    EXPECT_EQ(right->GetBorderItemByDir(static_cast<int32_t>(AroundDir::Left)), nullptr);
    c->forbidHitSub();
    c->onHit(9, hit, HitProperty{});
    EXPECT_EQ(c->item(), nullptr);  // level 1 piece destroyed and gone
}

TEST(GameCell, BorderLookupOrderAndCoveredCells) {
    HitTables tables;
    auto record = MakeLevel({"12", "34", "51"});
    record->hBorder[1][0] = 4;  // below (0,0): top of (1,0)
    record->hBorder[2][0] = 4;  // below (1,0)
    record->vBorder[1][1] = 1;  // a plain wall right of (1,0)
    record->curtains.push_back(LevelData::CurtainItemData{});
    record->curtains.back().row = 1;
    record->curtains.back().col = 0;
    RunningLevel level(record.get());
    GameCell* c = level.cell(1, 0);
    const int32_t all = static_cast<int32_t>(AroundDir::FourDir);
    // Top, Right, Left, Bottom: the top rope wall comes first.
    EXPECT_EQ(c->GetBorderItemByDir(all)->itemType, ItemType::RopeWallBorder);
    EXPECT_EQ(c->GetBorderItemByDir(static_cast<int32_t>(AroundDir::Right) | static_cast<int32_t>(AroundDir::Bottom))
                  ->itemType,
              ItemType::WallBorder);
    EXPECT_EQ(level.cell(0, 0)->GetBorderItemByDir(static_cast<int32_t>(AroundDir::Bottom)),
              c->GetBorderItemByDir(static_cast<int32_t>(AroundDir::Top)));
    // Under a curtain, a border hit on top and bottom hits nothing.
    ASSERT_TRUE(c->isHasCoverGameItem());
    c->onHitBorderItem(5, HitManager::getHitInfo(1), HitProperty{},
                       static_cast<int32_t>(AroundDir::Top) | static_cast<int32_t>(AroundDir::Bottom));
    EXPECT_NE(c->topBorderCell->borderItem(), nullptr);
    EXPECT_NE(c->bottomBorderCell->borderItem(), nullptr);
    // From the cell above, the same slot can be hit.
    level.cell(0, 0)->onHitBorderItem(6, HitManager::getHitInfo(1), HitProperty{},
                                      static_cast<int32_t>(AroundDir::Bottom));
    EXPECT_EQ(c->topBorderCell->borderItem(), nullptr);
}

TEST(GameCell, RemovalBookkeepingReplacementAndHiddenPropagation) {
    auto record = MakeLevel({"12", "34"});
    RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    GameCell* c = level.cell(0, 0);
    logic.hasDestroyedItemCells.clear();
    // A floor item leaving while a game item is on top records the cell.
    Item* water = c->getItemByType(ItemType::WaterMap);
    c->removeItem(water, false);
    EXPECT_TRUE(c->isGameItemDestroy);
    ASSERT_EQ(logic.hasDestroyedItemCells.size(), 1u);
    // A second one is not listed twice; once the list is cleared (the flag
    // left raised) it is listed again.
    std::shared_ptr<Item> map = c->getItemByType(ItemType::NormalMap)->self();
    c->removeItem(map.get(), false);
    EXPECT_EQ(logic.hasDestroyedItemCells.size(), 1u);
    logic.hasDestroyedItemCells.clear();
    c->addItem(map.get());
    c->removeItem(map.get(), false);
    ASSERT_EQ(logic.hasDestroyedItemCells.size(), 1u);
    EXPECT_EQ(logic.hasDestroyedItemCells[0], c);
    c->addItem(map.get());

    // A cover leaving while it is on top does not.
    GameCell* d = level.cell(1, 1);
    auto cloud = CloudMapItem::getItem(1, 1, 1);
    d->addItem(cloud.get());
    d->removeItem(cloud.get(), false);
    EXPECT_FALSE(d->isGameItemDestroy);
    EXPECT_EQ(logic.hasDestroyedItemCells.size(), 1u);

    // Replacing on an empty cell only registers the new piece.
    GameCell* e = level.cell(1, 0);
    e->removeGameItem(false);
    auto piece = ColorItem::GetItem(1, 0, ColorType::Color2, DataIdSource::Init, false);
    e->replaceItem(piece.get());
    EXPECT_EQ(e->item(), piece.get());
    auto other = ColorItem::GetItem(1, 0, ColorType::Color3, DataIdSource::Init, false);
    e->replaceItem(other.get());
    EXPECT_EQ(e->item(), other.get());
    EXPECT_TRUE(piece->isStatus(GameItemStatus::Destroy));

    // Setting the hidden flag to its value still tells every item.
    auto cover = std::make_shared<CountingCover>();
    cover->MapItem::init(0, 1, 1, ItemType::CloudMap);
    GameCell* f = level.cell(0, 1);
    f->addItem(cover.get());
    f->setIsHidden(false);
    f->setIsHidden(false);
    EXPECT_EQ(cover->refreshed, 2);
}

TEST(GameCell, TypeTestsReadTheRegistry) {
    auto record = MakeLevel({"1#", "xx"});
    record->ice.push_back(LevelData::RowColIdItem{4, 0, 0});
    {
        LevelData::Produce producer;
        producer.row = 0;
        producer.col = 1;
        record->produce.push_back(producer);
    }
    RunningLevel level(record.get());
    EXPECT_TRUE(level.cell(0, 0)->isWater());
    EXPECT_FALSE(level.cell(0, 1)->isWater());
    EXPECT_TRUE(level.cell(0, 1)->isUpDownProduce());
    EXPECT_FALSE(level.cell(1, 0)->isUsed());
    EXPECT_TRUE(level.cell(0, 1)->isEmpty());
    EXPECT_TRUE(level.cell(0, 0)->canExecStableHandle());
    EXPECT_FALSE(level.cell(1, 0)->canExecStableHandle());
}

}  // namespace game_cell_test
}  // namespace
}  // namespace Core
