// The walkers of the level file with their real groups: a cat and its ball,
// two magnets and a cropper, each bound by its group and counting what it takes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match3/board/hit_manager.h"
#include "match3/effects/groups/cat_item_group.h"
#include "match3/effects/groups/cropper_item_group.h"
#include "match3/effects/groups/magnet_group.h"
#include "match3/items/cropper_item.h"
#include "match3/items/walker_items.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace walker_groups_test {

// Files a record for one item type under the level's dictionary, from which the group manager
// builds the groups. The record sits on the first path cell, so cells must not be empty.
void AddPath(LevelData& d, ItemType type, const std::vector<RowCol>& cells) {
    auto record = std::make_unique<itemData>();
    record->id = 1;
    record->row = cells.front().row;
    record->col = cells.front().col;
    record->path.emplace(cells.begin(), cells.end());
    d.itemDataDic[ToInt(type)].push_back(std::move(record));
}

// Gives null when the kind has no group, more than one, or one of another class, so a single null
// check in a test covers all three.
template <class G>
G* OnlyGroup(GameLogic& l, EItemGroup kind) {
    const std::vector<ItemGroup*>* groups = l.itemGroups->GetItemGroupByGroupType(kind);
    return groups != nullptr && groups->size() == 1 ? dynamic_cast<G*>(groups->front()) : nullptr;
}

TEST(WalkerGroups, TheLevelsCatAndMagnetsAreBoundByTheirGroupsAndTheirHitsCount) {
    testing::BoardExtras extras;
    auto record = testing::MakeRulesLevel({"#1212", "21212", "#121#", "12121"}, 7, extras);
    // Runs from the cat's cell to the ball's, five cells in all, which leaves four ahead of the
    // cat and explains the level of 4 expected below.
    const std::vector<RowCol> catPath = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
    record->item[2][0] = 98;  // cat
    record->item[2][4] = 99;  // its ball
    AddPath(*record, ItemType::Cat, catPath);
    // The same path is also entered in the level's list of cats, next to the item record that
    // AddPath files.
    LevelData::BasePathItemData cat;
    cat.row = 2;
    cat.path.assign(catPath.begin(), catPath.end());
    record->cats.push_back(cat);
    record->item[0][0] = 184;  // magnets at both ends of three line cells
    record->item[0][4] = 184;
    AddPath(*record, ItemType::Magnet, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    testing::RulesHitTables tables;
    // Takes a plain pointer to the level data. The record is declared earlier and so is destroyed
    // after the running level.
    testing::RunningLevel running(record.get());
    GameLogic& l = *running.logic;
    ASSERT_NE(l.itemGroups, nullptr);

    auto* cats = OnlyGroup<CatItemGroup>(l, EItemGroup::EICat);
    ASSERT_NE(cats, nullptr);
    auto* walker = dynamic_cast<CatItem*>(running.cell(2, 0)->item());
    auto* ball = dynamic_cast<CatBallItem*>(running.cell(2, 4)->item());
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(walker->catGroup(), cats);
    EXPECT_EQ(walker->level(), 4);  // the cells ahead of it
    EXPECT_EQ(walker->dir, Dir::Right);
    EXPECT_EQ(ball->dir, Dir::Left);  // towards the cell the cat comes from
    const HitProperty match(HitSource::Match, ColorType::None, HitSource::None, 1);
    l.beginProducerFrame(0, 0);
    walker->execItemLogic(match);
    ball->execItemLogic(HitProperty(HitSource::Hammer, ColorType::None, HitSource::None, 2));
    l.endProducerFrame();
    // One hit on the cat and one on its ball both count for the group, and the cat's level rises
    // by the same two, from 4 to 6.
    EXPECT_EQ(cats->thisRoundHittedNum, 2);
    EXPECT_EQ(walker->level(), 6);

    auto* magnets = OnlyGroup<MagnetGroup>(l, EItemGroup::EIGMagnet);
    ASSERT_NE(magnets, nullptr);
    auto* left = dynamic_cast<MagnetItem*>(running.cell(0, 0)->item());
    auto* right = dynamic_cast<MagnetItem*>(running.cell(0, 4)->item());
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(left->isLeft);
    EXPECT_FALSE(right->isLeft);
    EXPECT_EQ(left->lastDir, AroundDir::Right);
    EXPECT_EQ(right->lastDir, AroundDir::Left);
    EXPECT_EQ(left->level(), 2);
    EXPECT_EQ(right->level(), 1);
    l.beginProducerFrame(0, 0);
    left->execItemLogic(match);
    l.endProducerFrame();
    EXPECT_EQ(running.cell(0, 1)->item(), left);  // pulled one cell at once
    // With the magnets now on (0,1) and (0,4), the cells (0,2) and (0,3) are left between them.
    EXPECT_EQ(magnets->GetCurPathCount(), 2);
    // A butterfly landing on the right magnet pulls it too.
    auto* landing = dynamic_cast<IDirectFlyHitItem*>(right);
    // The landing is delivered through the interface, not through execItemLogic as for the left
    // magnet, so this covers the second way to pull one.
    ASSERT_NE(landing, nullptr);
    l.beginProducerFrame(0, 0);
    landing->DirectFlyHit(HitProperty(HitSource::Butterfly, ColorType::ColorButterFly, HitSource::None, 3));
    l.endProducerFrame();
    EXPECT_EQ(running.cell(0, 3)->item(), right);
}

TEST(WalkerGroups, TheLevelsCropperIsListedByItsGroupAndFilledByPiecesOfItsColour) {
    testing::BoardExtras extras;
    auto record = testing::MakeRulesLevel({"#1212", "21212", "12121"}, 7, extras);
    record->item[0][0] = 113;  // facing down
    AddPath(*record, ItemType::Cropper, {{0, 0}});
    // The list has to be created before a record can be pushed into it.
    record->CropperItemDatas.emplace();
    LevelData::CropperItemData cropperRecord;
    // Asks for three pieces, so the single one collected below leaves the cropper unfilled.
    cropperRecord.Num = 3;
    cropperRecord.corlor = 2;
    record->CropperItemDatas->push_back(std::move(cropperRecord));
    testing::RulesHitTables tables;
    ItemHitData cropperHits;  // it collects while it is its cell's top item with hit data
    cropperHits.damageInTypes = {1005};
    // The hit data is registered before the level is started.
    HitManager::SetItemHitData(ItemType::Cropper, ItemStage::DefaultStage, cropperHits);
    testing::RunningLevel running(record.get());
    GameLogic& l = *running.logic;
    auto* group = OnlyGroup<CropperItemGroup>(l, EItemGroup::EIGCropper);
    ASSERT_NE(group, nullptr);
    auto* cropper = dynamic_cast<CropperItem*>(running.cell(0, 0)->item());
    ASSERT_NE(cropper, nullptr);
    ASSERT_EQ(group->Items().size(), 1u);
    // The group lists its croppers by interface, so the pointer is cast to the same type before
    // the two are compared.
    EXPECT_EQ(group->Items().front(), static_cast<ICropperItem*>(cropper));
    EXPECT_TRUE(group->isCollectingColor(ColorType::Color2));
    EXPECT_FALSE(group->isCollectingColor(ColorType::Color1));
    GameItem* piece = running.cell(1, 0)->item();  // colour 2
    ASSERT_EQ(piece->color(), ColorType::Color2);
    l.beginProducerFrame(0, 0);
    // Raises the destroy event directly instead of hitting the piece, so the count below comes
    // from the event alone and no match has to be set up.
    l.gameEvents.onItemDestroy(piece);
    l.endProducerFrame();
    EXPECT_EQ(cropper->curCollectNum, 1);
}

}  // namespace walker_groups_test
}  // namespace
}  // namespace Core
