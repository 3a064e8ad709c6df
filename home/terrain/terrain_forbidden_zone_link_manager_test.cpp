/*
 * Tests the link manager against small sample link tables and stored block bytes. The fixture's
 * graph has zones one and two links apart, a version-limited zone and one whose partner has no
 * position. The cases cover unlocking at run time, queries with tables absent or incomplete, and
 * unlocks read from stored blocks at start.
 */
#include "home/terrain/terrain_forbidden_zone_link_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "home/format/persistent_data.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/testing/zone_block_bytes.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/world_data/testing/sample_world_setting.h"
#include "home/world_data/utility.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {
namespace terrain_forbidden_zone_link_manager_test {

namespace samples = tables::samples;

class Links : public ::testing::Test {
protected:
    void SetUp() override {
        // Init reads stored zones through the extend data object, so the creator has to be in
        // place before a block is converted.
        InstallHomeExtendDataCreator();
        setting.Init(world_testing::SampleWorld1Setting());
        // 1 - 2 - 3 in a row, 4 alone, 5 linked to 1 and version-limited; (40, 40) has no link id.
        folder.Put(tables::LockedZoneLinks::kZoneTable,
                   samples::Zones({{1, 0, 0}, {2, 8, 0}, {3, 16, 0}, {4, 32, 32}, {5, 0, 8}}));
        // Link 77 has no row in the zone table, so link 4 has no neighbour with a position to
        // report.
        folder.Put(tables::LockedZoneLinks::kConnectionTable, samples::Connections({{1, 2}, {2, 3}, {1, 5}, {4, 77}}));
        folder.Put(tables::LockedZoneLinks::kVersionLimitTable, samples::VersionLimits({5}));
    }
    // The creator is process-wide: the format tests expect none.
    void TearDown() override { PersistentExtendDataFactory::SetCreator(nullptr); }
    // Notes the id before looking it up, so asked also shows blocks that had no bytes.
    TerrainForbiddenZoneLinkManager::BlockBytesSource Stored() {
        return [this](int32_t world, uint64_t persistentId) -> std::optional<std::vector<uint8_t>> {
            asked[persistentId] = world;
            auto it = stored.find(persistentId);
            if (it == stored.end()) return std::nullopt;
            return it->second;
        };
    }
    // Uses world id 1, the one the tests pass to Init, so these keys match the ids the manager
    // asks for.
    uint64_t TerrainId(int2 cell) const {
        return Utility::GetPersistentBlockId(setting.LogicGridLocationToBlockId(cell), 1, ObjectBlockType::Terrain);
    }

    tables::testing::TableFolder folder;
    WorldSetting setting;
    std::map<uint64_t, std::vector<uint8_t>> stored;
    std::map<uint64_t, int32_t> asked;
};

TEST_F(Links, UnlockingOpensLinkedZonesOnceAndNeverTheUnlinked) {
    TerrainForbiddenZoneLinkManager m(folder.manager);
    m.Init(1, setting);
    ASSERT_TRUE(m.Inited());
    EXPECT_FALSE(m.GetLFZEnableUnlock({8, 0}));
    std::vector<std::pair<int32_t, int32_t>> calls;
    // True for (8, 0) and false for (0, 8): the sync result must stay true although the last
    // callback reports no change.
    const auto callback = [&](int2 p) {
        calls.emplace_back(p.x, p.y);
        return p.x == 8;
    };
    EXPECT_TRUE(m.SyncLFZUnlockState({0, 0}, callback));
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{8, 0}, {0, 8}}));
    EXPECT_FALSE(m.SyncLFZUnlockState({0, 0}, callback));  // a second unlock calls nobody
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(m.GetLFZEnableUnlock({8, 0}));
    EXPECT_FALSE(m.GetLFZEnableUnlock({0, 0}));   // its own unlock does not count
    EXPECT_FALSE(m.GetLFZEnableUnlock({16, 0}));  // two links away
    EXPECT_FALSE(m.GetLFZEnableUnlock({40, 40}));  // no link id
    EXPECT_FALSE(m.SyncLFZUnlockState({40, 40}, callback));
    EXPECT_FALSE(m.SyncLFZUnlockState({32, 32}, callback));  // no connection
    // A null callback is refused before the id is recorded.
    EXPECT_FALSE(m.SyncLFZUnlockState({16, 0}, nullptr));
    EXPECT_TRUE(m.IsVersionLimit(int2{0, 8}));
    EXPECT_TRUE(m.IsVersionLimit(5));
    EXPECT_FALSE(m.IsVersionLimit(int2{8, 0}));
    // Dispose drops the tables and the unlocked set, so two answers that were true above turn
    // false.
    m.Dispose();
    EXPECT_FALSE(m.GetLFZEnableUnlock({8, 0}));
    EXPECT_FALSE(m.IsVersionLimit(5));
}

TEST_F(Links, BeforeTheTablesLoadEveryQueryIsFalse) {
    tables::testing::TableFolder empty;
    empty.Put(tables::LockedZoneLinks::kZoneTable, samples::Zones({{1, 0, 0}, {2, 8, 0}}));
    TerrainForbiddenZoneLinkManager m(empty.manager);
    bool called = false;
    // The single = is an assignment: it records the call and returns true.
    const auto callback = [&](int2) { return called = true; };
    // The first pass asks before Init, the second after an Init that failed for want of two
    // tables; the answers must be the same.
    for (bool inited : {false, true}) {
        if (inited) m.Init(1, setting, Stored());  // the other two tables are missing
        EXPECT_FALSE(m.Inited());
        EXPECT_FALSE(m.GetLFZEnableUnlock({8, 0}));
        EXPECT_FALSE(m.IsVersionLimit(int2{0, 0}));
        EXPECT_FALSE(m.SyncLFZUnlockState({0, 0}, callback));
    }
    EXPECT_FALSE(called);
    // Init returns at the failed table load, before it asks for block bytes.
    EXPECT_TRUE(asked.empty());
}

TEST_F(Links, ZonesUnlockedOnTheServerAtStartOpenTheirNeighbours) {
    const uint64_t block = setting.LogicGridLocationToBlockId({0, 0});
    // State 5 is Unlock and 1 is Lock. (40, 40) is stored as unlocked but has no link id, so it
    // adds nothing to the unlocked set.
    stored[TerrainId({0, 0})] = terrain_testing::ZoneBlockBytes(block, {{0, 0, 5}, {8, 0, 1}, {40, 40, 5}});
    stored[TerrainId({32, 32})] = {1, 2, 3};  // not a block: logged and skipped
    TerrainForbiddenZoneLinkManager m(folder.manager);
    m.Init(1, setting, Stored());
    // The three-byte block fails to convert, yet Init carries on and finishes.
    ASSERT_TRUE(m.Inited());
    EXPECT_EQ(asked.count(TerrainId({0, 0})), 1u);
    EXPECT_EQ(asked.count(TerrainId({32, 32})), 1u);
    EXPECT_TRUE(m.IsUnlocked(1));
    EXPECT_FALSE(m.IsUnlocked(2));  // stored as Lock
    // Link 1 is joined to 2 and 5, so (8, 0) and (0, 8) open. Link 3 hangs on link 2, which is
    // still locked.
    EXPECT_TRUE(m.GetLFZEnableUnlock({8, 0}));
    EXPECT_TRUE(m.GetLFZEnableUnlock({0, 8}));
    EXPECT_FALSE(m.GetLFZEnableUnlock({16, 0}));
}

}  // namespace terrain_forbidden_zone_link_manager_test
}  // namespace
}  // namespace home
