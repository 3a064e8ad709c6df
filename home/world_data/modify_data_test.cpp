/*
 * Checks the purchase limit with its tip event, and the boxes that moves and turns produce. The
 * limit test listens on the shared event bus and counts the tips; the box tests pass no size
 * table, so they run on the default anchor settings.
 */
#include "home/world_data/modify_data.h"

#include <gtest/gtest.h>

#include <any>

#include "home/tables/fm_build_manager.h"
#include "home/world_data/testing/recording_owned_build_data_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {
namespace modify_data_test {

// Adding the facing to the packed id sets it, as the packed id leaves that part at 0. In these
// tests 0 is Right and 2 is Left.
uint64_t ObjectIdOf(uint32_t configId, uint8_t flip = 0) {
    return Utility::PackConfigObjectIdToObjectId(configId) + flip;
}

using Owned = world_testing::RecordingOwnedBuildDataManager;

TEST(ModifyData, PurchaseLimitRaisesOneTipPerRefusal) {
    tables::testing::TableFolder folder;
    const int32_t limited = 100200001;
    folder.Put(FMBuildManager::TableName, tables::samples::FMBuilds({{limited, "5", "Icons/A", 3, 1}}));
    FMBuildManager builds(folder.manager);
    std::vector<std::vector<std::any>> tips;
    auto* bus = Core::Event::EventManager::Instance();
    // The observer writes to a local vector while the bus outlives the test, so it has to be
    // unregistered before the vector goes away.
    const uint32_t observer = bus->RegisterObserver(static_cast<uint32_t>(Core::Event::GameEventDef::ShowTipText),
                                                    [&](Core::Event::GameEvent& e) { tips.push_back(e.Data()); });
    Owned owned;
    owned.count = 2;
    EXPECT_TRUE(ModifyData::CheckGenerateValid(ObjectIdOf(limited), builds, &owned));
    // The row's limit is 3, so this is the first refused count, and the tip reads 3/3.
    owned.count = 3;
    EXPECT_FALSE(ModifyData::CheckGenerateValid(ObjectIdOf(limited), builds, &owned));
    ASSERT_EQ(tips.size(), 1u);
    ASSERT_EQ(tips[0].size(), 4u);
    EXPECT_EQ(std::any_cast<std::string>(tips[0][0]), "Purchase failed, furniture quantity exceeds the limit! 3/3");
    EXPECT_FALSE(tips[0][1].has_value());
    EXPECT_FALSE(std::any_cast<bool>(tips[0][3]));
    // Listed nowhere: passes whatever is owned, and raises nothing.
    owned.count = 1000;
    EXPECT_TRUE(ModifyData::CheckGenerateValid(ObjectIdOf(100299999), builds, &owned));
    EXPECT_EQ(tips.size(), 1u);
    bus->UnRegisterObserver(observer);
}

TEST(ModifyData, NewBoxesOfMovesAndTurns) {
    const uint64_t right = ObjectIdOf(100200001, 0);
    const auto move = ModifyData::GenerateModifyPosition(ObjectBlockType::Build, 7, {10, 10, 12, 13}, {20, 5}, right, 0);
    // The 2 x 3 size is carried to the new corner: 20 + 2 and 5 + 3.
    EXPECT_EQ(move.CalMotifyPositionAABB(), (int4{20, 5, 22, 8}));
    const auto both = ModifyData::GenerateModifyPosAndFlip(ObjectBlockType::Build, 7, right, {10, 10, 12, 13}, {20, 5}, 0,
                                                           ObjectFlipDirection::Up);
    EXPECT_EQ(both.CalPosAndFlipAABB(nullptr), (int4{20, 5, 23, 7}));  // side to front swaps the sides
    const auto turn = ModifyData::GenerateModifyFlit(ObjectBlockType::Build, 7, right, 0, {10, 10, 12, 13},
                                                     ObjectFlipDirection::Left);
    // A half turn round the cell (10, 10) takes columns 10-11 to 9-10 and rows 10-12 to 8-10.
    EXPECT_EQ(turn.CalFlipAABB(nullptr), (int4{9, 8, 11, 11}));
    // The position prints as (0, 0) because a turn record never sets it; 4 is the mode and the
    // last 2 the target facing.
    EXPECT_EQ(turn.ToString(), "{0|4|2|0|" + std::to_string(right) + "|(0, 0)|(10, 10, 12, 13)|7|2}");
    ModifyData nil;
    nil.mode = ModifyMode::Nil;
    // Equality compares every field, so this also proves that the generator leaves the rest at
    // their defaults.
    EXPECT_EQ(ModifyData::GenerateModifyNil(), nil);
}

}  // namespace modify_data_test
}  // namespace
}  // namespace home
