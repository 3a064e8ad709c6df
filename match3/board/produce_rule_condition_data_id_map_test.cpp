/*
 * Checks how items are matched to condition, produce and target ids. One test counts pieces on a
 * running board, where a held piece must be seen through its holder; the others put bare items
 * with only a type set through the DataIdMaps predicates, which are built first with EnsureBuilt.
 */
#include "match3/board/produce_rule_condition_data_id_map.h"

#include <gtest/gtest.h>

#include "match3/items/game_item.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/produce_rule.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace produce_rule_condition_data_id_map_test {

using testing::MakeLevel;
using testing::RunningLevel;

TEST(ProduceConditions, APieceInsideAnIceBallCountsAsThatPiece) {
    // Digits 1 to 4 each occur three times, so any count other than 3 shows a lost or doubled
    // piece.
    auto record = MakeLevel({"1234", "2341", "3412"});
    // Set in the record before the level is built from it, so that the ball takes the place over
    // the piece.
    record->stack[0][0] = StackDataId::IceBall1;
    RunningLevel level(record.get());
    GameItem* ball = level.cell(0, 0)->item();
    ASSERT_EQ(ball->itemType, ItemType::IceBall);
    ASSERT_TRUE(ball->hasChildItem());
    const auto& conditions = ProduceRuleConditionDataIdMap::ConditionIdMapFun();
    ASSERT_EQ(conditions.size(), 6u);
    // Would be 2 if the walk tested the ball instead of the piece it holds.
    EXPECT_EQ(conditions.at(1)(level.logic.get()), 3);  // the red inside the ball and two more
    EXPECT_EQ(conditions.at(4)(level.logic.get()), 3);
    // The band rule of produce id 2 (Color1) counts it through the held item.
    EXPECT_EQ(PQRule::CountOnBoard(level.logic.get(), 2), 3);
    // The same cell has just counted for id 2: holder and child each answer to their own id.
    EXPECT_EQ(PQRule::CountOnBoard(level.logic.get(), 68), 1);  // and the ball itself for IceBall1
}

TEST(ProduceConditions, PredicatesByKind) {
    DataIdMaps::EnsureBuilt();
    auto item = [](ItemType type) {
        auto g = std::make_shared<GameItem>();
        g->itemType = type;
        return g;
    };
    // False means either no test for the id or a test that refuses the item. The refusal of the
    // new lamp by 18 is a real one, as 18 accepts the old lamp.
    auto counts = [](int32_t targetId, const std::shared_ptr<GameItem>& g) {
        const TargetTest* test = DataIdMaps::IsTargetItemMap().find(targetId);
        return test != nullptr && (*test)(g.get());
    };
    const auto oldLamp = item(ItemType::StreetLamp);
    const auto newLamp = item(ItemType::StreetLampNew);
    EXPECT_TRUE(counts(45, oldLamp));
    EXPECT_TRUE(counts(45, newLamp));
    EXPECT_TRUE(counts(18, oldLamp));
    EXPECT_FALSE(counts(18, newLamp));
    const auto pot = item(ItemType::Pot);
    // One pot with nothing but its type set passes for both 36 and 52, so these ids do not tell
    // such pots apart.
    EXPECT_TRUE(DataIdMaps::IsProduceItem(36, pot.get()));
    EXPECT_TRUE(DataIdMaps::IsProduceItem(52, pot.get()));
    // Ids without a test count nothing and fail nowhere.
    EXPECT_EQ(DataIdMaps::IsTargetItemMap().find(22), nullptr);
    EXPECT_EQ(DataIdMaps::IsTargetItemMap().find(48), nullptr);
    EXPECT_FALSE(DataIdMaps::IsProduceItem(1, pot.get()));
    EXPECT_FALSE(DataIdMaps::IsProduceItem(79, pot.get()));
    // Pins the number of target tests; adding or removing one has to change this figure as well.
    EXPECT_EQ(DataIdMaps::IsTargetItemMap().Count(), 86);
}

TEST(ProduceConditions, ProduceIdsOfEachKind) {
    DataIdMaps::EnsureBuilt();
    struct Row {
        std::vector<int32_t> ids;
        ItemType type;
    };
    // Each row lists produce ids that one bare item of the type must satisfy; a single Snail, for
    // instance, has to pass 65, 66 and 67.
    const std::vector<Row> table = {
        {{14, 15, 24}, ItemType::Coin},          {{51}, ItemType::BonusCoin},
        {{65, 66, 67}, ItemType::Snail},         {{16}, ItemType::Toy},
        {{23}, ItemType::Butterfly},             {{31, 32, 33}, ItemType::Nut},
        {{34}, ItemType::Hen},                   {{35}, ItemType::Egg},
        {{92}, ItemType::Poult},                 {{36, 37, 38, 52}, ItemType::Pot},
        {{53, 54}, ItemType::Mushroom},          {{68, 69}, ItemType::IceBall},
        {{55, 56, 57}, ItemType::JamBox},        {{58, 59, 60, 61, 62, 63, 64}, ItemType::ColorBottle},
        {{73, 74, 75}, ItemType::PicnicBlanket}, {{76}, ItemType::DogTreats},
        {{77, 78}, ItemType::Shell},             {{86, 87, 88, 89, 90, 91}, ItemType::PaintTube},
        {{85}, ItemType::Owl},                   {{93, 94}, ItemType::Fireworks},
        {{95, 96, 97, 98}, ItemType::PumpkinBomb}, {{99}, ItemType::WeatherBottle},
        {{100}, ItemType::ButterflyJar},         {{101}, ItemType::Pinecone},
        {{103, 104, 105}, ItemType::CandyMaker}, {{106, 107, 108}, ItemType::ToyMaker},
    };
    for (const Row& row : table) {
        auto g = std::make_shared<GameItem>();
        g->itemType = row.type;
        for (int32_t id : row.ids) {
            EXPECT_TRUE(DataIdMaps::IsProduceItem(id, g.get())) << id;
            // The counter-check uses 16, the toy's id, for every other type. A toy would rightly
            // pass it, so that row is checked against the coin id 14.
            EXPECT_FALSE(DataIdMaps::IsProduceItem(row.type == ItemType::Toy ? 14 : 16, g.get())) << id;
        }
    }
    auto bag = std::make_shared<GameItem>();
    bag->itemType = ItemType::MysteryBag;
    // These ids must refuse a mystery bag, and that includes 70 to 72, which carry the MysteryBag
    // names.
    for (int32_t id : {1, 25, 30, 39, 44, 45, 50, 70, 71, 72, 79}) EXPECT_FALSE(DataIdMaps::IsProduceItem(id, bag.get()));
}

}  // namespace produce_rule_condition_data_id_map_test
}  // namespace
}  // namespace Core
