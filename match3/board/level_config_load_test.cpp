// Two level loads in one process: every process-wide table the second level
// reads is its own, whatever the first one loaded.

#include <gtest/gtest.h>

#include "match3/board/hit_manager.h"
#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/collection_income_config.h"
#include "match3/config/effect_hit_position_config.h"
#include "match3/config/game_config.h"
#include "match3/config/game_config_table_generated.h"
#include "match3/config/hit_infos_table_generated.h"
#include "match3/config/income_table_generated.h"
#include "match3/config/item_hit_datas_table_generated.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/config/match_game_core_config.h"
#include "match3/config/ring_map_table_generated.h"
#include "match3/config/un_income_table_generated.h"

namespace {
namespace level_config_load_test {

using namespace Core;

// One row is enough, because the id alone tells which table was loaded. The trailing columns are
// not passed and take the schema defaults.
std::vector<uint8_t> hitInfos(int32_t id) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::HitInfos>> rows{::HitSystem::CreateHitInfos(b, id, 1, 1, 1)};
    b.Finish(::HitSystem::CreateHitInfosTable(b, b.CreateVector(rows)));
    return test_support::finished(b);
}

// The row is written for stage 1, the stage the test asks for.
std::vector<uint8_t> itemHitDatas(int32_t type) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::ItemHitDatas>> rows{::HitSystem::CreateItemHitDatas(b, type, 0, 1)};
    b.Finish(::HitSystem::CreateItemHitDatasTable(b, b.CreateVector(rows)));
    return test_support::finished(b);
}

// One ring and one key frame with chosen keys, so a later lookup by key shows which level's file
// an entry came from.
std::vector<uint8_t> ringMap(int16_t key, int16_t code, int32_t frameKey) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<MatchGameCore::Ring>> rings{
        MatchGameCore::CreateRing(b, key, b.CreateVector(std::vector<int16_t>{code}))};
    auto r = b.CreateVector(rings);
    std::vector<flatbuffers::Offset<MatchGameCore::KeyFrame>> frames{MatchGameCore::CreateKeyFrame(b, frameKey)};
    auto f = b.CreateVector(frames);
    // The same ring vector is passed for two fields of the table, so both ring lists carry the
    // same key.
    b.Finish(MatchGameCore::CreateRingMapTable(b, r, r, f));
    return test_support::finished(b);
}

std::vector<uint8_t> gameConfig(float delay) {
    flatbuffers::FlatBufferBuilder b;
    // The builder holds its table open until Finish, so only plain numbers are added in between.
    // The same delay goes into a value that follows each load and into a fall time that keeps its
    // first value, which lets the test tell the two apart.
    MatchGameCore::GameConfigTableBuilder t(b);
    t.add_BombBombDelayTime(delay);
    t.add_FallActionFrames1(delay);
    b.Finish(t.Finish());
    return test_support::finished(b);
}

// All three amounts are 9, so the result does not depend on which of them the flags of the lookup
// select.
std::vector<uint8_t> income(const char* type) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::Income>> rows{
        ::HitSystem::CreateIncome(b, 1, b.CreateString(type), b.CreateVector(std::vector<int64_t>{9, 9, 9}))};
    b.Finish(::HitSystem::CreateIncomeTable(b, b.CreateVector(rows)));
    return test_support::finished(b);
}

// A valid table with no rows: the file has to be there for the read to succeed, but it adds
// nothing.
std::vector<uint8_t> unIncome() {
    flatbuffers::FlatBufferBuilder b;
    b.Finish(::HitSystem::CreateUnIncomeTable(b));
    return test_support::finished(b);
}

class LevelConfigLoadTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Runs before and after a test, because these tables outlive the fixture. Rings and force
    // animations need their own clearing, since loads only add to them and old keys would satisfy
    // the checks by accident.
    static void reset() {
        HitManager::ResetForTest();
        CollectionIncomeConfig::ResetForTest();
        MatchGameCoreConfig::ResetForTest();
        GameConfig::ResetForTest();
        EffectHitPositionConfig::ClearRings();
        KeyFrameDataConfig::ClearRingForceAnims();
    }
    // What the level loader runs before a level: each table only when needed.
    void loadLevel(const std::optional<std::string>& type, bool plane) {
        // The need check decides whether LoadTable runs at all. A failed ASSERT_TRUE leaves only
        // this helper, so the tables after it are not loaded while the test goes on.
        if (HitManager::IsNeedLoad(type)) {
            HitManager::LoadTable(type);
            ASSERT_TRUE(HitManager::ReadTable());
        }
        if (CollectionIncomeConfig::IsNeedLoad()) {
            CollectionIncomeConfig::LoadTable();
            ASSERT_TRUE(CollectionIncomeConfig::ReadTable());
        }
        // The plane flag is part of what decides a reload: the second level passes true where the
        // first passed false, and so gets its game config read again.
        if (MatchGameCoreConfig::IsGameConfigNeedLoad(1, plane, "")) {
            MatchGameCoreConfig::LoadMatchGameCore();
            ASSERT_TRUE(MatchGameCoreConfig::InitGameConfig(1, plane, ""));
        }
    }
    void setTables(int16_t ringKey, int32_t frameKey, float delay) {
        // The same ring bytes go under each listed name, so whichever of these files is read
        // carries the given keys.
        for (auto name : MatchGameCoreConfig::TableNames)
            fx.tables["MatchGameCore/" + std::string(name)] = ringMap(ringKey, 2, frameKey);
        // This table has its own root type and is left without fields. It is written after the
        // loop, as is GameConfig, so these entries win should the list hold the same names.
        flatbuffers::FlatBufferBuilder b;
        b.Finish(MatchGameCore::FiveFiveRingMapTableBuilder(b).Finish());
        fx.tables["MatchGameCore/FiveFiveRingMap"] = test_support::finished(b);
        fx.tables["MatchGameCore/GameConfig"] = gameConfig(delay);
    }
    test_support::TableFixture fx;
};

TEST_F(LevelConfigLoadTest, TheSecondLevelReadsItsOwnTablesOverTheFirstsRings) {
    // Plain and variant tables both exist with different ids, so each lookup tells which pair is
    // loaded.
    fx.tables["HitSystem/HitInfos"] = hitInfos(1005);
    fx.tables["HitSystem/ItemHitDatas"] = itemHitDatas(40001);
    fx.tables["HitSystem/HitInfos_Super"] = hitInfos(7777);
    fx.tables["HitSystem/ItemHitDatas_Super"] = itemHitDatas(40099);
    fx.tables["HitSystem/Income"] = income("Bomb");
    fx.tables["HitSystem/UnIncome"] = unIncome();
    // First level: ring key 1, frame key 8, delay 0.25. The second uses 4, 9 and 0.5, so no value
    // can be mistaken for the other level's.
    setTables(1, 8, 0.25f);
    loadLevel(std::string("Super"), false);
    // These checks prove that the first load really filled the tables; without them, the later
    // checks for absent or kept entries would say little.
    ASSERT_NE(HitManager::getHitInfo(7777), nullptr);
    ASSERT_NE(EffectHitPositionConfig::BombHitPositionRing.find(1), nullptr);
    ASSERT_NE(KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::LineForceAnim, 8), nullptr);

    // The content changed between the levels; the second level has no type and another plane label.
    setTables(4, 9, 0.5f);
    // The file no longer has a Bomb row. The 9 found for Bomb at the end can therefore come only
    // from the first read.
    fx.tables["HitSystem/Income"] = income("Cat");
    loadLevel(std::nullopt, true);
    EXPECT_EQ(HitManager::getHitInfo(7777), nullptr);
    EXPECT_EQ(HitManager::getItemHitData(40099, 1), nullptr);
    EXPECT_NE(HitManager::getHitInfo(1005), nullptr);
    // The rings and force animations its files carry are added; the first level's stay.
    for (const auto* rings : {&EffectHitPositionConfig::BombHitPositionRing, &EffectHitPositionConfig::FourForcePositionRing}) {
        EXPECT_NE(rings->find(1), nullptr);
        EXPECT_NE(rings->find(4), nullptr);
    }
    EXPECT_NE(KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::LineForceAnim, 8), nullptr);
    EXPECT_NE(KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::LineAroundRingForceAnim, 9), nullptr);
    // The delay follows the second file, 0.5, although the fall time below stays at 0.25.
    EXPECT_FLOAT_EQ(GameConfig::BombBombDelayTime, 0.5f);
    EXPECT_FLOAT_EQ(GameConfig::FallActionFrames(0), 0.25f);  // the fall times are the first build's
    // The income tables are read once per run.
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Bomb, true, true), 9);
}

}  // namespace level_config_load_test
}  // namespace
