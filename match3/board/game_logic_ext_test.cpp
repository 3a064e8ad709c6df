/*
 * Runs the board queries, and the producer that depends on them, on small boards written as rows
 * of text. Plain boards come from RulesLevel; where covers, producers or a dog are needed, a
 * record is edited first and a RunningLevel is then built from it. Goals are set directly on the
 * running level's targetMode, so one test can move from an unfinished goal to a met one. The
 * producer tests then pull pieces one by one and compare their types with the group's rule.
 */
#include "match3/board/game_logic_ext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "match3/bus/message_structs.h"
#include "match3/effects/groups/dog_item_group.h"
#include "match3/items/collect_items.h"
#include "match3/items/color_keyed_items.h"
#include "match3/items/item_group.h"
#include "match3/items/lamp_items.h"
#include "match3/items/map_items.h"
#include "match3/items/simple_items.h"
#include "match3/items/walker_items.h"
#include "match3/core/data_ids.h"
#include "match3/board/produce_logic.h"
#include "match3/states/game_mode.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace game_logic_ext_test {

using testing::RulesLevel;

TEST(BoardScans, EmptyCellsByTypeMinusOne) {
    // In the rows a digit is a coloured piece, # a board cell without a piece and x a hole.
    RulesLevel level({"1#x", "#23"});
    GameLogic& l = level.L();
    const auto cells = GameLogicExt::getCellsByType(&l, -1, false);
    ASSERT_EQ(cells.size(), 2u);  // the board cells without a piece; the hole is not one
    // The order is checked as well: the scan goes along row 0 before it reaches row 1.
    EXPECT_EQ(cells[0]->getRowCol(), RowCol(0, 1));
    EXPECT_EQ(cells[1]->getRowCol(), RowCol(1, 0));
    const auto positions = GameLogicExt::getPosByType(&l, -1, false);
    // (0, 2) is the hole, which the position query does not filter out.
    EXPECT_EQ(positions, (std::vector<RowCol>{RowCol(0, 1), RowCol(0, 2), RowCol(1, 0)}));
    // Appending skips cells already listed.
    std::vector<GameCell*> list = {level.cell(0, 1)};
    GameLogicExt::getCellsByType(&l, -1, list, false);
    // (0, 1) was there before the call, so only (1, 0) is added.
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(GameLogicExt::getCellsByType(&l, static_cast<int32_t>(ItemType::Color), false).size(), 3u);
}

TEST(BoardScans, HeldItemsAndSpecials) {
    auto record = testing::MakeRulesLevel({"1r", "2b"}, 12345, {});
    // The cover is put into the record before the level is built, so the piece at (0, 0) starts
    // inside an ice ball.
    record->stack[0][0] = StackDataId::IceBall1;
    testing::RulesHitTables tables;
    testing::RunningLevel running(record.get());
    GameLogic& l = *running.logic;
    const int32_t color = static_cast<int32_t>(ItemType::Color);
    // Only the 2 at (1, 0) lies open; the next query also counts the ball for the colour it holds.
    EXPECT_EQ(GameLogicExt::getCellsByType(&l, color, false).size(), 1u);
    EXPECT_EQ(GameLogicExt::getCellsByType(&l, color, true).size(), 2u);
    // The two special pieces are the r and the b in column 1, and neither is marked Destroy, so
    // both counts agree.
    EXPECT_EQ(GameLogicExt::getCellsByEffect(&l).size(), 2u);
    EXPECT_EQ(GameLogicExt::getValidEffectCount(&l), 2);
    auto* ball = static_cast<StackItem*>(running.cell(0, 0)->item());
    // The ball holds a colour and no further cover, so it is its own deepest stack.
    EXPECT_EQ(GameLogicExt::GetDeepestStackItem(ball), ball);
    EXPECT_EQ(GameLogicExt::GetDeepestStackSubItem(ball)->itemType, ItemType::Color);
    EXPECT_EQ(GameLogicExt::GetStackSubItemByType(ball, ItemType::Color), ball->subItem());
    // The search goes from the ball to the colour and ends there, since a colour is not a stack.
    EXPECT_EQ(GameLogicExt::GetStackSubItemByType(ball, ItemType::Cage), nullptr);
    EXPECT_TRUE(GameLogicExt::mapCanTouch(&l, 1, 1));
    // Hiding the cell is the one change between the two checks, so it alone turns the answer.
    running.cell(1, 1)->setIsHidden(true);
    EXPECT_FALSE(GameLogicExt::mapCanTouch(&l, 1, 1));
}

TEST(BoardScans, CollectAndProduceByGoals) {
    auto record = testing::MakeRulesLevel({"12", "34"}, 12345, {});
    record->stack[0][0] = StackDataId::Cage1;
    testing::RulesHitTables tables;
    testing::RunningLevel running(record.get());
    GameLogic& l = *running.logic;
    // The target's values are its id, the number needed and the number collected: goal 1, none of
    // 2 so far.
    l.gameMode->targetMode.currTargets = {Target{1, 2, 0}};
    GameItem* cage = running.cell(0, 0)->item();
    ASSERT_EQ(cage->itemType, ItemType::Cage);
    EXPECT_TRUE(GameLogicExt::isNeedCollectItem(&l, cage));  // through the red piece it holds
    // The piece here has colour 2, which the only goal does not count.
    EXPECT_FALSE(GameLogicExt::isNeedCollectItem(&l, running.cell(0, 1)->item()));
    EXPECT_TRUE(GameLogicExt::IsCanProduce(&l, 14));
    // 2 of 2 meets the only goal, which changes both answers: the cage is no longer needed and the
    // level counts as successful.
    l.gameMode->targetMode.currTargets[0].hasNum = 2;
    EXPECT_FALSE(GameLogicExt::isNeedCollectItem(&l, cage));
    // Every goal met: only random and fixed colours may still drop.
    EXPECT_FALSE(GameLogicExt::IsCanProduce(&l, 14));
    EXPECT_FALSE(GameLogicExt::IsCanProduce(&l, 11));
    EXPECT_TRUE(GameLogicExt::IsCanProduce(&l, 4));
    EXPECT_TRUE(GameLogicExt::IsCanProduce(&l, 18));
    // No dogs on this level: no treats, ever.
    EXPECT_FALSE(GameLogicExt::IsCanProduce(&l, 76));
}

// The first producer's group drops colour 1 with one item of this id in
// every block of two pieces.
template <class Record>
void OneItemInEveryTwo(Record& record, int32_t itemId) {
    // The record must already list a producer, because produce[0] is written without a size check;
    // both callers set extras.producers first.
    LevelData::GroupRule group;
    LevelData::DropRule drop;
    drop.weights = {{2, 1}};
    drop.numberRules = {LevelData::NewNumberRule{itemId, 0, 0, 0, 1, 2}};
    group.dropRules = {drop};
    // Replaces the record's groups with this one, which the producer then names by group id 1.
    record.generatorGroups = {group};
    record.produce[0].groupId = 1;
    record.produce[0].colorChances = {1};
}

TEST(ProducerRules, AProducerDropsByItsGroupsRulesAndStampsItsPieces) {
    testing::BoardExtras extras;
    // The producer sits at the top of a single column of four cells.
    extras.producers = {{0, 0}};
    auto record = testing::MakeRulesLevel({"#", "#", "#", "#"}, 12345, extras);
    // One bomb in every block of two pieces of the group.
    OneItemInEveryTwo(*record, 11);
    testing::RulesHitTables tables;
    testing::RunningLevel running(record.get());
    GameLogic& l = *running.logic;
    // A goal of 50 stays unmet throughout. IsCanProduce would refuse id 11 once every goal was
    // met.
    l.gameMode->targetMode.currTargets = {Target{1, 50, 0}};
    auto* producer = static_cast<UpDownProduceMapItem*>(running.cell(0, 0)->getItemByType(ItemType::ProduceMap));
    // A static_cast of null stays null, so this check also catches a cell without a producer.
    ASSERT_NE(producer, nullptr);
    ASSERT_NE(producer->getProduceLogic(), nullptr);
    std::vector<ItemType> made;
    // Four pulls make two complete blocks of the group's rule.
    for (int i = 0; i < 4; ++i) {
        auto piece = producer->getItem();
        ASSERT_NE(piece, nullptr);
        // The stamp counts from 1, while the loop counts from 0.
        EXPECT_EQ(piece->beProducedIndex, i + 1);
        made.push_back(piece->itemType);
    }
    EXPECT_EQ(made, (std::vector<ItemType>{ItemType::Bomb, ItemType::Color, ItemType::Bomb, ItemType::Color}));
    // The group's counter has gone up once for each pull.
    EXPECT_EQ(l.groupProduceContext[0].totalProduceNum, 4);
}

// Dog treats drop only while a dog still walks toward its ball: the level's real
// dog group, reached through the group manager the level installs.
TEST(ProducerRules, DogTreatsDropWhileADogWalksAndNotOnceItWaitsToLeave) {
    testing::BoardExtras extras;
    extras.producers = {{0, 0}};
    auto record = testing::MakeRulesLevel({"#1212", "#2121", "#1212", "11112"}, 12345, extras);
    // These ids replace the pieces the text rows put at both ends of row 3.
    record->item[3][0] = 191;  // dog
    record->item[3][4] = 192;  // its ball
    auto dogRecord = std::make_unique<itemData>();
    dogRecord->id = 1;
    dogRecord->row = 3;
    // The path lists each cell of row 3 in walking order, from the dog's cell to the ball's, both
    // included.
    const std::vector<RowCol> line = {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}};
    dogRecord->path.emplace(line.begin(), line.end());
    record->itemDataDic[ToInt(ItemType::Dog)].push_back(std::move(dogRecord));
    // One treat in every block of two pieces of the group, while treats may drop.
    OneItemInEveryTwo(*record, 76);
    testing::RulesHitTables tables;
    testing::RunningLevel running(record.get());
    GameLogic& l = *running.logic;
    // The goal stays unmet, so the change from treats to colours later in the test comes from the
    // dog and not from success.
    l.gameMode->targetMode.currTargets = {Target{1, 50, 0}};
    ASSERT_NE(l.itemGroups, nullptr);
    const std::vector<ItemGroup*>* dogs = l.itemGroups->GetItemGroupByGroupType(EItemGroup::EIGDog);
    ASSERT_NE(dogs, nullptr);
    ASSERT_EQ(dogs->size(), 1u);
    // The manager's list holds the base type; AddHit and PathMapList are called on the dog group
    // itself.
    auto* dog = dynamic_cast<DogItemGroup*>(dogs->front());
    ASSERT_NE(dog, nullptr);
    ASSERT_FALSE(dog->PathMapList().empty());
    // The starting state has to be a dog still on its way, or the check for id 76 would prove
    // nothing.
    ASSERT_FALSE(dog->IsCompleteAndWaitDead());
    EXPECT_TRUE(GameLogicExt::IsCanProduce(&l, 76));
    // The dog goal's report lies at the dog's ball.
    auto* walker = dynamic_cast<DogItem*>(running.cell(3, 0)->item());
    ASSERT_NE(walker, nullptr);
    OnTargetChangeStruct report;
    GameLogicExt::getWorldPosById(&l, 0, Target{77, 1, 0}, walker, report);
    // Dog and ball share row 3, so x is what tells their cells apart.
    EXPECT_EQ(report.x, l.getXY(3, 4).x);
    // The key still names the dog's own cell: 3 * 100 + 0.
    EXPECT_EQ(report.key, 300);
    auto* producer = static_cast<UpDownProduceMapItem*>(running.cell(0, 0)->getItemByType(ItemType::ProduceMap));
    ASSERT_NE(producer, nullptr);
    auto produce = [&](int n) {
        std::vector<ItemType> made;
        for (int i = 0; i < n; ++i) {
            auto piece = producer->getItem();
            if (piece == nullptr) {
                // The fatal ASSERT macros return without a value, which a lambda returning a
                // vector cannot do, so the failure is recorded and the loop left by hand.
                ADD_FAILURE() << "no piece";
                break;
            }
            made.push_back(piece->itemType);
        }
        return made;
    };
    // Two pulls use up one whole block, so the pulls after the dog is done start on a fresh one.
    EXPECT_EQ(produce(2), (std::vector<ItemType>{ItemType::DogTreats, ItemType::Color}));
    // Enough treats earned for the whole line and the ball: the dog only waits to leave.
    for (int i = 0; i < 8 && !dog->IsCompleteAndWaitDead(); ++i) dog->AddHit();
    ASSERT_TRUE(dog->IsCompleteAndWaitDead());
    EXPECT_FALSE(GameLogicExt::IsCanProduce(&l, 76));
    // Four pulls are two blocks, which would have brought two treats while the dog was walking;
    // now colours fill those places.
    EXPECT_EQ(produce(4), std::vector<ItemType>(4, ItemType::Color));
}

TEST(BoardScans, TargetReportPositionAndDetails) {
    RulesLevel level({"......", "......", "......"});
    GameLogic& l = level.L();
    // Goal 33 is the windmill's, but the item reported first is a plain piece, so the message must
    // keep the cell's own position and no windmill level.
    const Target target{33, 4, 1};
    OnTargetChangeStruct plain;
    GameLogicExt::getWorldPosById(&l, 2, target, level.piece(1, 2), plain);
    const Point at = l.getXY(1, 2);
    EXPECT_EQ(plain.index, 2);
    EXPECT_EQ(plain.id, 33);
    EXPECT_EQ(plain.needNum, 4);
    EXPECT_EQ(plain.hasNum, 1);
    // 4 needed less 1 collected.
    EXPECT_EQ(plain.remainNum, 3);
    EXPECT_FALSE(plain.isComplete);
    EXPECT_EQ(plain.x, at.x);
    EXPECT_EQ(plain.y, at.y);
    EXPECT_EQ(plain.z, 0.0f);
    EXPECT_EQ(plain.key, 102);
    EXPECT_FALSE(plain.hasWindMillLevel);

    // Goals that show more than the cell: each kind with its goal id.
    const Point centre = l.getCenterXY(1, 2, 2, 3);
    auto tile = TileMapItem::getItem(1, 1, 2);
    // The report adds 1 to the queued value, so 2 is expected as skin 3.
    tile->collectLevelQueue = {2};
    auto lamp = std::make_shared<StreetLampItem>();
    // This lamp is built without a position, so its row and column are set here to match the key
    // 102 that every case expects.
    lamp->setRow(1);
    lamp->setCol(2);
    lamp->isStreetLampNew = true;
    auto watch = PocketWatchItem::getItem(1, 2, 1);
    watch->addStep = 5;
    struct Case {
        int32_t targetId;
        // The shared pointer keeps the item alive while the report works on a raw pointer to it.
        std::shared_ptr<Item> item;
        std::function<void(const OnTargetChangeStruct&)> check;
    };
    const std::vector<Case> cases = {
        {32, ReelMapItem::getItem(1, 2, Dir::Left, 1),
         [](const OnTargetChangeStruct& m) {
             EXPECT_TRUE(m.hasDirection);
             EXPECT_EQ(m.direction, static_cast<int32_t>(Dir::Left));
         }},
        {33, WindMillItem::GetItem(1, 2, 4, false),
         [&](const OnTargetChangeStruct& m) {
             // The windmill covers 2 x 2 cells, so its report lies between (1, 2) and (2, 3) and
             // not at its own cell.
             EXPECT_EQ(m.x, centre.x);
             EXPECT_EQ(m.y, centre.y);
             EXPECT_EQ(m.z, 0.0f);
             EXPECT_TRUE(m.hasWindMillLevel);
             EXPECT_EQ(m.windMillLevel, 4);
         }},
        {38, tile,
         [](const OnTargetChangeStruct& m) {
             EXPECT_TRUE(m.hasSkinName);
             EXPECT_EQ(m.skinName, 3);
         }},
        {45, lamp,
         [](const OnTargetChangeStruct& m) {
             EXPECT_TRUE(m.hasStreetLamp);
             EXPECT_EQ(m.streetLamp, 2);
         }},
        {44, watch,
         [](const OnTargetChangeStruct& m) {
             EXPECT_TRUE(m.hasPocketWatchNum);
             EXPECT_EQ(m.pocketWatchNum, 5);
         }},
        {66, NewBalloonItem::GetItem(1, 2, 1, ColorType::Color4, false),
         [](const OnTargetChangeStruct& m) {
             EXPECT_TRUE(m.hasColorId);
             EXPECT_EQ(m.colorId, 4);
         }},
        // Another goal's report of the same kind adds nothing.
        {19, ReelMapItem::getItem(1, 2, Dir::Left, 1),
         [&](const OnTargetChangeStruct& m) {
             // The report has no case for goal 19, so even a reel leaves the direction unset and
             // the position at its cell.
             EXPECT_FALSE(m.hasDirection);
             EXPECT_EQ(m.x, at.x);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetId);
        // A new message for each case, because flags raised by an earlier report would stay set.
        OnTargetChangeStruct m;
        GameLogicExt::getWorldPosById(&l, 0, Target{c.targetId, 4, 1}, c.item.get(), m);
        // This holds for the windmill too: moving the position leaves the key alone.
        EXPECT_EQ(m.key, 102);
        c.check(m);
    }
    // The tile's skin is the next collected layer's: the queue is spent.
    OnTargetChangeStruct again;
    GameLogicExt::getWorldPosById(&l, 0, Target{38, 4, 1}, tile.get(), again);
    EXPECT_EQ(again.skinName, 0);
    // The bonus coin goal never completes and reports what it collected.
    const Target coins{49, 3, 7};
    OnTargetChangeStruct bonus;
    GameLogicExt::getWorldPosById(&l, 0, coins, level.piece(0, 0), bonus);
    EXPECT_FALSE(bonus.isComplete);
    // The remaining number is the 7 collected, not 3 - 7.
    EXPECT_EQ(bonus.remainNum, 7);
}

}  // namespace game_logic_ext_test
}  // namespace
}  // namespace Core
