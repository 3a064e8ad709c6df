#include "home/scene_world/home_statistics.h"

#include <gtest/gtest.h>

#include "data/storage/testing/storage_fixture.h"
#include "home/format/persistent_data.h"
#include "home/remote/local_block_cache_manager.h"
#include "engine/file_reader.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/scene_world_manager_bindings.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/world_data/testing/sample_world_setting.h"
#include "home/world_data/world_setting.h"
#include "home/world_data/utility.h"

namespace home {
namespace {

// With this block in the version list the report counts the saved buildings alone; without it the
// default port and cottage are added and saved ones of these two kinds are left out.
constexpr uint64_t kMarker = 100000000100100012ull;
constexpr uint64_t kBlockA = 100000000000000012ull;  // world 1, block 0, build sub-block
constexpr uint32_t kPort = 1200001010, kCottage = 1100001010, kHouse = 1100101001;

// Saved objects carry packed ids while the tallies are keyed by config id, so the tests pack on
// the way in and look up by the plain constant.
uint64_t Obj(uint32_t config) { return Utility::PackConfigObjectIdToObjectId(config); }

// Encodes a build block in the saved format, so that the reports have to decode it as they would a
// real one.
std::vector<uint8_t> Block(uint64_t id, std::vector<ObjectData> objects, uint32_t version = 1) {
    PersistentData p;
    p.Init(1, ObjectBlockType::Build, id, version);
    std::vector<InstanceObjData> records;
    for (const ObjectData& o : objects) {
        InstanceObjData r;
        r.data = o;
        r.instanceId = Utility::GetInstanceCRC64ID(o);
        r.blockType = ObjectBlockType::Build;
        records.push_back(r);
    }
    p.SetObjects(records, engine::Allocator::Temp);
    return *p.ToBytes();
}

class StatisticsTest : public storage::testing::StorageTest {
protected:
    // The script side: versions and bytes of world 1's blocks.
    std::vector<std::pair<uint64_t, uint32_t>> versions;
    // A block that is listed in the versions but missing here plays a script side without bytes
    // for it.
    std::map<uint64_t, std::vector<uint8_t>> bytes;
    SceneWorldManager manager;

    void SetUp() override {
        StorageTest::SetUp();
        manager.statisticsSource.blockVersions = [this](int32_t tp) -> std::optional<std::vector<std::pair<uint64_t, uint32_t>>> {
            // World 1 is asked for by 10001, its id plus 10000; other worlds have no version list
            // here.
            if (tp != 10001) return std::nullopt;
            return versions;
        };
        manager.statisticsSource.blockBytes = [this](int32_t w, uint64_t id) -> std::optional<std::vector<uint8_t>> {
            auto it = bytes.find(id);
            if (w != 1 || it == bytes.end()) return std::nullopt;
            return it->second;
        };
    }
    // User 0 serves the tests that need no block cache; those about the cache or about overlapping
    // reports pass a user id.
    StatisticalData Report(int64_t user = 0) { return Await(manager.StatisticalObjectData(user, 0)); }
    static int32_t Count(const StatisticalData& d, uint32_t config) {
        // A config that was never counted has no entry, which is read as 0.
        auto it = d.objResults.find(config);
        return it == d.objResults.end() ? 0 : it->second.count();
    }
};

TEST_F(StatisticsTest, TheGuideHomesDefaultsAndTheMarkerBlock) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint64_t, uint32_t>> versions;
        int32_t ports, cottages, houses;
        size_t records;
    };
    bytes[kBlockA] = Block(kBlockA, {{0, Obj(kPort), {1, 1, 3, 3}}, {0, Obj(kHouse), {5, 5, 7, 7}}, {0, Obj(kHouse), {8, 8, 9, 9}}});
    bytes[kMarker] = Block(kMarker, {{0, Obj(kCottage), {20, 20, 22, 22}}});
    // In the second case the port comes from block A and the cottage from the marker block. In the
    // third the marker block is not listed, so its cottage is not read, and block A's port gives
    // way to the default one. Two defaults and two houses again make four records.
    const std::vector<Case> cases = {
        {"no versions: the two defaults only", {}, 1, 1, 0, 2},
        {"the marker listed: the blocks as they are", {{kBlockA, 1}, {kMarker, 1}}, 1, 1, 2, 4},
        {"no marker: the defaults stand for the port and the cottage", {{kBlockA, 1}}, 1, 1, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager serves all the cases, so a report must also start from empty results and not
        // add to the records of the one before.
        versions = c.versions;
        const StatisticalData d = Report();
        EXPECT_EQ(Count(d, kPort), c.ports);
        EXPECT_EQ(Count(d, kCottage), c.cottages);
        EXPECT_EQ(Count(d, kHouse), c.houses);
        EXPECT_EQ(manager.GetSceneBuildingSummaryData().buildings.size(), c.records);
    }
    // The defaults' function buildings.
    versions.clear();
    EXPECT_EQ(Report().funResults.at(kPort).funcInsIds(), std::vector<uint64_t>{100200002000001ull});
    // The config id is the object id's kind, a ten-digit id, not a tenth of it.
    versions = {{kBlockA, 1}, {kMarker, 1}};
    // 1100101001 / 10 is 110010100, and no tally may appear under that key.
    EXPECT_EQ(Report().objResults.count(kHouse / 10), 0u);
}

TEST_F(StatisticsTest, OneRectangleOneRecordButEveryInstanceCounts) {
    // The instance id depends on the object id as well as the rectangle, so these two count
    // separately, while the record key sees the rectangle alone.
    bytes[kBlockA] = Block(kBlockA, {{0, Obj(kHouse), {5, 5, 7, 7}}, {0, Obj(kHouse + 1), {5, 5, 7, 7}}});
    versions = {{kBlockA, 1}, {kMarker, 1}};
    const StatisticalData d = Report();
    EXPECT_EQ(Count(d, kHouse) + Count(d, kHouse + 1), 2);
    EXPECT_EQ(manager.GetSceneBuildingSummaryData().buildings.size(), 1u);
}

TEST_F(StatisticsTest, ACacheRowAtAnOldVersionGivesWayToTheScriptSidesBytes) {
    const int64_t user = 42;
    {
        // A cache manager of its own writes the row and is closed again before the report opens
        // the cache of the same user.
        LocalBlockCacheManager cache;
        Await(cache.Init(user, 0, 1));
        // The cache holds version 1 with a cottage; the script side lists version 2.
        EXPECT_TRUE(Await(cache.SetBlockByteCacheAsync(kBlockA, 1, Block(kBlockA, {{0, Obj(kCottage), {1, 1, 2, 2}}}))));
        cache.Dispose();
        ASSERT_TRUE(Settle());  // the file is closed
    }
    // The marker is listed although no bytes exist for it. The block itself is skipped, but being
    // listed it keeps the default cottage away, so a cottage count of 0 really shows that the old
    // cached row was not used.
    versions = {{kBlockA, 2}, {kMarker, 2}};
    bytes[kBlockA] = Block(kBlockA, {{0, Obj(kHouse), {5, 5, 7, 7}}}, 2);
    StatisticalData d = Report(user);
    EXPECT_EQ(Count(d, kHouse), 1);
    EXPECT_EQ(Count(d, kCottage), 0);
    // Without the script side's bytes the block is skipped.
    bytes.clear();
    // The cached row is still at version 1 and version 2 is listed; it must not step in for the
    // missing bytes.
    d = Report(user);
    EXPECT_EQ(Count(d, kHouse), 0);
    EXPECT_EQ(Count(d, kCottage), 0);
    // At the listed version the cached row is read.
    versions = {{kBlockA, 1}, {kMarker, 1}};
    // The script side has no bytes left, so this cottage can only come from the cache.
    EXPECT_EQ(Count(Report(user), kCottage), 1);
}

TEST_F(StatisticsTest, ASecondReportWhileOneRunsGetsItsResultNeverAMerge) {
    bytes[kBlockA] = Block(kBlockA, {{0, Obj(kHouse), {5, 5, 7, 7}}});
    versions = {{kBlockA, 1}, {kMarker, 1}};
    auto first = manager.StatisticalObjectData(42, 0);
    // Had the first report ended already, the rest would test two reports in a row and not two at
    // once.
    ASSERT_FALSE(first.IsCompleted()) << "the reports must overlap";
    auto second = manager.StatisticalObjectData(42, 0);
    const StatisticalData a = Await(first), b = Await(second);
    EXPECT_EQ(Count(a, kHouse), 1);
    EXPECT_EQ(Count(b, kHouse), 1);
    EXPECT_EQ(manager.GetSceneBuildingSummaryData().buildings.size(), 1u);
}

TEST_F(StatisticsTest, AManagerGoneMidReportEndsItLogged) {
    bytes[kBlockA] = Block(kBlockA, {{0, Obj(kHouse), {5, 5, 7, 7}}});
    versions = {{kBlockA, 1}, {kMarker, 1}};
    auto report = manager.StatisticalObjectData(42, 0);  // a user: the cache opens on a worker
    ASSERT_FALSE(report.IsCompleted());
    // The report is still waiting for its cache at this moment. It has to notice on its return
    // that the manager is gone and complete its task, or whoever waits for it would wait for ever.
    manager.OnDestroy();
    ASSERT_TRUE(PumpUntil([&] { return report.IsCompleted(); }));
    EXPECT_TRUE(log_.Contains("the object report of world 1 ended"));
    // A report cut short leaves no partial records behind.
    EXPECT_TRUE(manager.GetSceneBuildingSummaryData().buildings.empty());
}

// No source set: the sample data manager script's saved blocks and versions,
// the report asked for and read by a script.
TEST_F(StatisticsTest, TheScriptsSavedBlocksFeedTheReportTheScriptsAskFor) {
    // Without the variable the path starts at the working directory, which then has to be the root
    // of the source tree.
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    std::string script;
    ASSERT_TRUE(engine::FileReader::ReadAll(std::string(dir ? dir : ".") + "/assets/home/scripts/new_home_data_manager.lua", script));
    Lua::Env env;
    // Both sets of classes are registered before any script text runs, so that they exist when the
    // script is loaded.
    NewHomeSystemDataManager::InstallBindings(env);
    InstallSceneWorldManagerBindings(env);
    env.DoString(script, "new_home_data_manager.lua");
    NewHomeSystemDataManager& scripts = NewHomeSystemDataManager::Instance();
    ASSERT_TRUE(scripts.Init(env));
    // The scripts reach the manager through Instance, so this test works on the singleton and not
    // on the fixture's own manager.
    auto& m = *Global::Singleton::GetInstance<SceneWorldManager>();
    m.statisticsSource = {};
    // A landed save of the marker block and of block A, houses in both.
    HomeSaveDataStruct marker{10001, static_cast<int64_t>(kMarker), Block(kMarker, {{0, Obj(kHouse), {20, 20, 22, 22}}}), false, 3, false};
    HomeSaveDataStruct a{10001, static_cast<int64_t>(kBlockA), Block(kBlockA, {{0, Obj(kHouse), {5, 5, 7, 7}}}), false, 4, false};
    scripts.ModifySceneDataCallback(1, true, {marker, a});
    // The versions are those of the saves, 4 for block A and 3 for the marker. The list comes back
    // by ascending block id, although the marker was saved first.
    ASSERT_EQ(scripts.GetBlockIdVersionMapByTp(10001),
              (std::vector<std::pair<uint64_t, uint32_t>>{{kBlockA, 4}, {kMarker, 3}}));
    EXPECT_EQ(m.GetServerBlockBytes(1, kBlockA), a.data);
    EXPECT_EQ(m.GetServerBlockBytes(3, kBlockA), std::nullopt) << "world 3 asks the room world's blocks";
    // The callback stores its result in a Lua global, which lets the pump below poll for it in the
    // same environment.
    env.DoString("CS.SceneWorldManager.Instance:StatisticalObjectData(0, 0, function(r) result = r end)");
    ASSERT_TRUE(PumpUntil([&] { return env.DoString("return result ~= nil")[0].AsBool(); }));
    // One house lies in each block, on different rectangles, so one config has two instances and
    // the summary has two records.
    EXPECT_EQ(env.DoString("return result.objResults[" + std::to_string(kHouse) + "].count")[0].AsInteger(), 2);
    EXPECT_EQ(env.DoString("return #CS.SceneWorldManager.Instance:GetSceneBuildingSummaryData()")[0].AsInteger(), 2);
    Lua::Env none;
    scripts.Init(none);  // the next test finds no scripts
}

// Block 0's terrain in world 1 (cells 0..16) with a locked zone at (0, 0) and
// an opened one at (8, 8); the setting's zones are 8 cells wide.
TEST(ForbiddenZoneStatisticsTest, ConflictsUnderTheSettingsZoneSize) {
    // Differs from kBlockA in its last digit only, which makes it the terrain sub-block of the
    // same block.
    constexpr uint64_t kTerrain = 100000000000000010ull;
    constexpr uint32_t kDecoration = 1700101001;
    WorldSettingData record = world_testing::SampleWorld1Setting();
    // Chosen to differ from the built-in 3 cells, so that a check with the wrong size would miss
    // the building at (5, 5).
    record.ForbiddenZoneSize = 8;
    WorldSetting setting;
    setting.Init(record);
    // The type follows from the id passed in, so kBlockA gives a build block with the same zones
    // attached; the check has to turn it down by its type.
    auto terrainBlock = [](uint64_t id, std::vector<ObjectData> objects) {
        PersistentData p;
        int32_t w = 0;
        ObjectBlockType type = ObjectBlockType::Terrain;
        const uint64_t blockId = Utility::UnpackPersistentBlockId(id, w, type);
        p.Init(w, type, blockId, 1);
        std::vector<InstanceObjData> records;
        for (const ObjectData& o : objects) records.push_back({.data = o, .instanceId = Utility::GetInstanceCRC64ID(o), .blockType = type});
        p.SetObjects(records, engine::Allocator::Temp);
        auto extend = std::make_unique<PersistentTerrainExtendData>();
        // The third value is the state: 1 is locked, and 5 stands for the states that count as
        // opened.
        const ForbiddenZone zones[] = {{0, 0, 1}, {8, 8, 5}};
        extend->ForbiddenZoneData().SetupDataNoInit(2, zones);
        p.SetExtendDatas(std::move(extend));
        return *p.ToBytes();
    };
    struct Case {
        const char* name;
        uint64_t block;
        std::vector<ObjectData> objects;
        std::vector<std::array<int32_t, 4>> reported;
    };
    // Each rectangle runs 8 cells from its zone's corner, so a building at (10, 10) to (12, 12)
    // meets the second zone only.
    const std::array<int32_t, 4> locked{0, 0, 8, 8}, opened{8, 8, 16, 16};
    const std::vector<Case> cases = {
        {"a building on the locked zone, past the built-in 3 cells", kTerrain, {{0, Obj(kHouse), {5, 5, 7, 7}}}, {locked}},
        {"a building on an opened zone", kTerrain, {{0, Obj(kHouse), {10, 10, 12, 12}}}, {}},
        {"a decoration on an opened zone", kTerrain, {{0, Obj(kDecoration), {10, 10, 12, 12}}}, {opened}},
        {"a decoration on the locked zone", kTerrain, {{0, Obj(kDecoration), {1, 1, 2, 2}}}, {}},
        {"two buildings on one zone count it once", kTerrain,
         {{0, Obj(kHouse), {1, 1, 2, 2}}, {0, Obj(kHouse), {5, 5, 6, 6}}}, {locked}},
        {"not a terrain sub-block", kBlockA, {{0, Obj(kHouse), {1, 1, 2, 2}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForbiddenZoneStatisticalData data;
        CheckForbiddenZoneStatisticalData(terrainBlock(c.block, c.objects), c.block, setting, data);
        std::vector<std::array<int32_t, 4>> got;
        // The map is sorted by rectangle, so the order in which the conflicts were found does not
        // affect the comparison.
        for (const auto& [rect, ins] : data.zones) got.push_back(rect);
        EXPECT_EQ(got, c.reported);
        EXPECT_EQ(data.errorCount(), static_cast<int32_t>(c.reported.size()));
    }
}

}  // namespace
}  // namespace home
