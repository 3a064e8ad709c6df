/*
 * Checks the lookup tables of DataIdMaps, then the item factories and matching tests reached
 * through them. The first three tests need no level, while the rest use a fixture that builds a
 * small level record and starts it, so that GameLogic exists when items are created. Random picks
 * are made repeatable by trying seeds on a separate Randomizer and then giving the level a new
 * Randomizer with the seed that was found.
 */
#include "match3/board/data_id_maps.h"

#include <gtest/gtest.h>

#include "match3/items/color_item.h"
#include "match3/items/fly_items.h"
#include "match3/items/special_items.h"
#include "match3/board/color_manager.h"
#include "match3/core/match3_exception.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace data_id_maps_test {

// The counts catch a row that is lost, added or merged into another id, which the spot checks
// below could miss. The two produce tables are equal in size but not in keys: ids 36 and 70 are
// each in just one of them.
TEST(DataIdMaps, TablesHoldExactlyTheirEntries) {
    EXPECT_EQ(DataIdMaps::ItemDataIdMap().Count(), 304);
    EXPECT_EQ(DataIdMaps::StackDataIdMap().Count(), 19);
    EXPECT_EQ(DataIdMaps::CanCageStackDataIdMap().Count(), 4);
    EXPECT_EQ(DataIdMaps::MapDataIdMap().Count(), 1);
    EXPECT_EQ(DataIdMaps::IsRandColorItemMap().Count(), 8);
    EXPECT_EQ(DataIdMaps::IsNormalRandColorItemMap().Count(), 1);
    EXPECT_EQ(DataIdMaps::IsFixedRandColorItemMap().Count(), 6);
    EXPECT_EQ(DataIdMaps::IsProduceItemDataIdMap().Count(), 79);
    EXPECT_EQ(DataIdMaps::ProduceItemDataIdMap().Count(), 79);
    EXPECT_EQ(DataIdMaps::BorderDataIdMap().Count(), 4);
    EXPECT_EQ(DataIdMaps::IsTargetItemMap().Count(), 86);
    EXPECT_EQ(DataIdMaps::ItemTypeViewIdCount(), 83);
}

TEST(DataIdMaps, LookupsAndGaps) {
    EXPECT_EQ(DataIdMaps::ItemDataIdMap().at(316), ItemType::MachineTool);
    EXPECT_EQ(DataIdMaps::ItemDataIdMap().at(95), ItemType::Color);
    EXPECT_EQ(DataIdMaps::ItemDataIdMap().at(270), ItemType::RandEffect);
    // has() must answer false for these ids without throwing; at() on such an id throws, as the
    // last check of this test shows for id 1.
    for (int32_t none : {0, 1, 21, 23, 40, 46, 78, 84, 94, 118, 124, 231, 317, 347, 361})
        EXPECT_FALSE(DataIdMaps::ItemDataIdMap().has(none)) << none;
    EXPECT_FALSE(DataIdMaps::StackDataIdMap().has(12));
    EXPECT_FALSE(DataIdMaps::StackDataIdMap().has(26));
    EXPECT_EQ(DataIdMaps::StackDataIdMap().at(21), ItemType::IronChain);
    // A negative id has to be reported as absent, not used as an index into the table.
    EXPECT_FALSE(DataIdMaps::MapDataIdMap().has(-1));
    EXPECT_FALSE(DataIdMaps::BorderDataIdMap().has(5));
    EXPECT_EQ(DataIdMaps::BorderDataIdMap().at(3), ItemType::RopeWallBorder);
    // Produce ids with a test but no item type, and the other way round.
    EXPECT_TRUE(DataIdMaps::IsProduceItemDataIdMap().has(36));
    EXPECT_FALSE(DataIdMaps::ProduceItemDataIdMap().has(36));
    EXPECT_TRUE(DataIdMaps::ProduceItemDataIdMap().has(70));
    EXPECT_FALSE(DataIdMaps::IsProduceItemDataIdMap().has(70));
    EXPECT_FALSE(DataIdMaps::IsTargetItemMap().has(29));
    EXPECT_EQ(DataIdMaps::ItemTypeViewId(ItemType::BetterStrawberry), EngineViewId::Strawberry);
    // A type without a view id yields the value 0 and does not throw.
    EXPECT_EQ(static_cast<int>(DataIdMaps::ItemTypeViewId(ItemType::None)), 0);
    EXPECT_THROW(DataIdMaps::ItemDataIdMap().at(1), Match3Exception);
}

// These steps share one vector and depend on their order. Id 98 leaves it empty, id 9 puts two
// types in it, and id 22 must leave those two in place.
TEST(DataIdMaps, TargetTypeListsFollowTheTable) {
    std::vector<ItemType> types;
    DataIdMaps::GetTargetItemType(98, types);
    EXPECT_TRUE(types.empty());
    // The two lists of one target are separate: 98 has no item types but does have a game item
    // type.
    EXPECT_EQ(DataIdMaps::GetTargetGameItemType(98), std::vector<ItemType>{ItemType::Coin});
    DataIdMaps::GetTargetItemType(9, types);
    EXPECT_EQ(types, (std::vector<ItemType>{ItemType::Coin, ItemType::MachineTool}));
    DataIdMaps::GetTargetItemType(22, types);  // no entry: unchanged
    EXPECT_EQ(types.size(), 2u);
}

// Runs a small level for tests that create items or need the colour manager.
class DataIdMapsOnBoard : public ::testing::Test {
protected:
    void SetUp() override {
        record = testing::MakeLevel({"1....", "....."}, 7, {1, 1, 1, 1, 1, 0, 0});
        level = std::make_unique<testing::RunningLevel>(record.get());
    }
    // Declared before level because members are destroyed in reverse order: the running level
    // holds a raw pointer to this record, so the record must outlive it.
    std::unique_ptr<LevelData> record;
    std::unique_ptr<testing::RunningLevel> level;
};

// A factory that refuses an id returns null, while a type that cannot be made this way, here Cage,
// throws. Callers must be ready for both.
TEST_F(DataIdMapsOnBoard, SpecialPieceFactoriesTakeOnlyTheirIds) {
    EXPECT_EQ(DataIdMaps::newByDataId(ItemType::Four, 11, DataIdSource::Init, 0, 0), nullptr);
    EXPECT_NE(DataIdMaps::newByDataId(ItemType::Four, 10, DataIdSource::Init, 0, 0), nullptr);
    // The result depends on the source as well as the id: 13 gives nothing for Init but a line for
    // UpDownProduce, in either direction.
    EXPECT_EQ(DataIdMaps::newByDataId(ItemType::Line, 13, DataIdSource::Init, 0, 0), nullptr);
    auto line = std::dynamic_pointer_cast<LineItem>(DataIdMaps::newByDataId(ItemType::Line, 13, DataIdSource::UpDownProduce, 0, 0));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->lineType() == LineType::Row || line->lineType() == LineType::Column);
    EXPECT_EQ(DataIdMaps::newByDataId(ItemType::MachineTool, 316, DataIdSource::Init, 0, 0), nullptr);
    EXPECT_EQ(DataIdMaps::newByDataId(ItemType::NormalMap, 1, DataIdSource::Init, 0, 0), nullptr);
    EXPECT_THROW(DataIdMaps::newByDataId(ItemType::Cage, 9, DataIdSource::Init, 0, 0), Match3Exception);
    // A firefly piece takes a colour of its own and keeps its firefly.
    auto firefly = std::dynamic_pointer_cast<ColorItem>(DataIdMaps::newByDataId(ItemType::Color, 95, DataIdSource::Init, 0, 0));
    ASSERT_NE(firefly, nullptr);
    EXPECT_TRUE(firefly->fireflied);
    EXPECT_NE(firefly->color(), ColorType::None);
}

TEST_F(DataIdMapsOnBoard, RandomEffectWeightsPickInOrderAndFiveTakesTheRest) {
    GameLogic& logic = *level->logic;
    record->randEffects.push_back(LevelData::RandEffect{0, 1, 1, 1, 1, 1, 1, 0, 5});
    record->randEffects.push_back(LevelData::RandEffect{0, 1, 2, 0, 0, 0, 0, 0, 0});
    // Find seeds whose first draw rand(1, 5) is each of 1..5.
    const ItemType expected[] = {ItemType::Four, ItemType::Line, ItemType::Line, ItemType::Bomb, ItemType::Five};
    // Tells the two line results apart; 0 marks a draw whose result is not a line, so the cast to
    // LineItem is skipped.
    const int lineType[] = {0, 1, 2, 0, 0};
    for (int want = 1; want <= 5; ++want) {
        int32_t seed = 0;
        for (; seed < 1000; ++seed) {
            // A new probe for each seed makes this its first draw, the same one the level's
            // generator will make after being reseeded.
            Randomizer probe(seed);
            if (probe.rand(1, 5) == want) break;
        }
        // Reseeding must come directly before the call, since any draw in between would shift the
        // pick.
        logic.randomizer = Randomizer(seed);
        auto item = DataIdMaps::GetRandEffectSubItem(0, DataIdSource::Init, &logic, 1, 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemType, expected[want - 1]) << want;
        if (lineType[want - 1] != 0) {
            EXPECT_EQ(static_cast<int>(std::static_pointer_cast<LineItem>(item)->lineType()), lineType[want - 1]);
        }
    }
    // All weights 0: the draw is rand(1, 0), from 0 to 1.
    for (int want = 0; want <= 1; ++want) {
        int32_t seed = 0;
        for (; seed < 1000; ++seed) {
            Randomizer probe(seed);
            if (probe.rand(1, 0) == want) break;
        }
        logic.randomizer = Randomizer(seed);
        auto item = DataIdMaps::GetRandEffectSubItem(0, DataIdSource::Init, &logic, 1, 2);
        EXPECT_EQ(item->itemType, want == 0 ? ItemType::Four : ItemType::Five);
    }
    // A cell without a record uses the shared default (each special weighted 1, total 5).
    logic.randomizer = Randomizer(3);
    Randomizer probe(3);
    // The same seed predicts the draw, so r = 4 would mean Bomb, the fourth entry of expected.
    int r = probe.rand(1, 5);
    auto item = DataIdMaps::GetRandEffectSubItem(0, DataIdSource::Init, &logic, 0, 4);
    EXPECT_EQ(item->itemType, expected[r - 1]);
}

TEST_F(DataIdMapsOnBoard, ProduceTestsByColourEffectAndType) {
    GameLogic& logic = *level->logic;
    auto three = ColorItem::GetItem(0, 0, ColorType::Color3, DataIdSource::Init, false);
    // Produce ids for colours lie one above the colour's number: Color3 answers to 4, not to 5.
    EXPECT_TRUE(DataIdMaps::isProduceItemByColor(three.get(), 4));
    EXPECT_FALSE(DataIdMaps::isProduceItemByColor(three.get(), 5));
    EXPECT_FALSE(DataIdMaps::isProduceItemByColor(three.get(), 1));
    // Id 17 has no fixed colour; it matches whatever the colour manager assigned to index 0 in
    // this level.
    const ColorType letterA = logic.colorManager->getFixedRandColor(0);
    ASSERT_NE(letterA, ColorType::None);
    auto a = ColorItem::GetItem(0, 0, letterA, DataIdSource::Init, false);
    EXPECT_TRUE(DataIdMaps::isProduceItemByColor(a.get(), 17));
    // Picks a colour that is sure to differ from letterA, whichever one the level assigned.
    auto other = ColorItem::GetItem(0, 0, letterA == ColorType::Color1 ? ColorType::Color2 : ColorType::Color1,
                                    DataIdSource::Init, false);
    EXPECT_FALSE(DataIdMaps::isProduceItemByColor(other.get(), 17));
    auto column = LineItem::getItem(LineType::Column, 0, 0, false, false);
    EXPECT_TRUE(DataIdMaps::isProduceItemByEffect(column.get(), 9));
    EXPECT_TRUE(DataIdMaps::isProduceItemByEffect(column.get(), 13));
    EXPECT_FALSE(DataIdMaps::isProduceItemByEffect(column.get(), 8));
    EXPECT_FALSE(DataIdMaps::isProduceItemByEffect(three.get(), 10));
    EXPECT_TRUE(DataIdMaps::IsProduceItem(23, ButterflyItem::GetItem(0, 0, false).get()));
    // Id 70 has no test, so the answer is false even without an item.
    EXPECT_FALSE(DataIdMaps::IsProduceItem(70, nullptr));
}

TEST_F(DataIdMapsOnBoard, TargetTestsCountByTypeAndColour) {
    auto coin = std::make_shared<ColorItem>();
    // The type field is overwritten on a ColorItem, so the target test must go by itemType and not
    // by the C++ class.
    coin->itemType = ItemType::Coin;
    EXPECT_TRUE(DataIdMaps::IsTargetItemMap().at(98)(coin.get()));
    EXPECT_FALSE(DataIdMaps::IsTargetItemMap().at(98)(nullptr));
    auto two = ColorItem::GetItem(0, 0, ColorType::Color2, DataIdSource::Init, false);
    // Target ids use the colour's own number, 2 for Color2, without the shift of the produce ids.
    EXPECT_TRUE(DataIdMaps::IsTargetItemMap().at(2)(two.get()));
    EXPECT_FALSE(DataIdMaps::IsTargetItemMap().at(3)(two.get()));
}

}  // namespace data_id_maps_test
}  // namespace
}  // namespace Core
