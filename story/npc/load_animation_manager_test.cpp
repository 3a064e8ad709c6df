/*
 * Checks how speed rows are grouped, looked up and reloaded, and which speed a walking character
 * ends up with. Tables are written into a temporary set by the fixture, loaded by a
 * LoadAnimationManager, and then read both directly and through an NpcController whose services
 * point at that manager.
 */
#include "story/npc/load_animation_manager.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "engine/testing/engine_fixture.h"
#include "story/npc/npc_controller.h"
#include "story/npc/npc_test_support.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {

class MoveSpeedTest : public engine::testing::EngineTest {
protected:
    void PutSpeeds(const std::string& rows) {
        storyworld::testing::PutTable(folder, "MoveSpeedTable", LoadAnimationManager::kMoveSpeedLocation, rows);
    }
    // A character walking one frame with the world's speeds.
    float WalkSpeed(LoadAnimationManager* table, int32_t moveType) {
        auto* go = engine::GameObject::Create("Npc");
        testing::AddNpcAnimator(go);
        NpcWorldServices world;
        // The path is the straight line from start to target: a walk needs at least two distinct
        // points.
        world.findPath = [](engine::Vector2 a, engine::Vector2 b, int32_t) {
            return std::optional<std::vector<engine::Vector2>>(std::vector<engine::Vector2>{a, b});
        };
        // Every id gets the same name, so only the rows of NPC2 can decide the speed.
        world.npcName = [](int32_t) { return std::string("NPC2"); };
        world.animationTable = table;
        NpcController npc(NpcController::NowNpcState::Show, world);
        npc.init(2, go->transform());
        npc.moveTo({50, 0}, moveType, nullptr);
        // The speed is chosen when the walk is entered, so no update is needed before reading it.
        const float speed = npc._NpcActionManager.MoveAction()->moveSpeed;
        npc.Dispose();
        return speed;
    }
    tables::testing::TableFolder folder;
};

TEST_F(MoveSpeedTest, RowsKeepTableOrderPerCharacterAndTheLastMatchWins) {
    PutSpeeds(R"({"Character": "NPC2", "WalkingType": 1, "Speed": 2.0},
                 {"Character": "NPC3", "WalkingType": 1, "Speed": 4.0},
                 {"Character": "NPC2", "WalkingType": 2, "Speed": 5.0},
                 {"Character": "NPC2", "WalkingType": 1, "Speed": 3.0})");
    LoadAnimationManager m(folder.manager);
    m.InitializeAsync();
    ASSERT_EQ(m.MoveSpeedDic.size(), 2u);
    // The map keeps insertion order, so the character of the first row comes first.
    EXPECT_EQ(m.MoveSpeedDic.begin()->first, "NPC2");
    const auto& rows = m.MoveSpeedDic.at("NPC2");
    ASSERT_EQ(rows.size(), 3u);
    // The type 2 row is third in the table but second here, because the NPC3 row before it went to
    // its own list.
    EXPECT_EQ(rows[1].wlakSpeed(), 2);
    EXPECT_EQ(m.FindSpeed("NPC2", 1), 3.0f);
    EXPECT_EQ(m.FindSpeed("NPC2", 7), std::nullopt);
    EXPECT_EQ(m.FindSpeed("NPC9", 1), std::nullopt);
    EXPECT_FLOAT_EQ(WalkSpeed(&m, 1), 3.0f);
    EXPECT_FLOAT_EQ(WalkSpeed(&m, 2), 5.0f);
    // No row of the type: the speed a walker starts with.
    EXPECT_FLOAT_EQ(WalkSpeed(&m, 0), 1.0f);
    // A second start gives the first table back before it loads again.
    m.InitializeAsync();
    // Rows added on top of the old ones would make this 6.
    EXPECT_EQ(m.MoveSpeedDic.at("NPC2").size(), 3u);
    // Loading again on its own (the scripts may) lists each row once too.
    m.LoadMoveSpeedDataAsync();
    EXPECT_EQ(m.MoveSpeedDic.at("NPC2").size(), 3u);
    EXPECT_EQ(m.MoveSpeedDic.at("NPC3").size(), 1u);
    EXPECT_EQ(m.FindSpeed("NPC2", 1), 3.0f);
    m.Release();
    EXPECT_TRUE(m.MoveSpeedDic.empty());
}

TEST_F(MoveSpeedTest, AMissingOrRefusedTableLeavesSpeedOne) {
    LoadAnimationManager missing(folder.manager);
    missing.InitializeAsync();
    EXPECT_TRUE(missing.MoveSpeedDic.empty());
    EXPECT_TRUE(log_.Contains("AnimationLoad/MoveSpeed.bin 加载失败"));
    EXPECT_FLOAT_EQ(WalkSpeed(&missing, 1), 1.0f);
    // Without any manager the walk falls back to 1, as it does with an empty one.
    EXPECT_FLOAT_EQ(WalkSpeed(nullptr, 1), 1.0f);

    // Content that is refused as a table leaves the lists empty, just like a missing file.
    folder.Put(LoadAnimationManager::kMoveSpeedLocation, {0xff, 0xff, 0xff, 0x7f, 1, 2, 3});
    LoadAnimationManager refused(folder.manager);
    refused.InitializeAsync();
    EXPECT_TRUE(refused.MoveSpeedDic.empty());
}

}  // namespace
}  // namespace story
