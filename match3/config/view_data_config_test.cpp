/*
 * Runs the loading steps and lookups of ViewDataConfig on tables built in memory and stored by
 * name in a table fixture. The state under test is static and shared by the whole process, so the
 * test class resets it before and after each test and collects the logged exceptions for
 * comparison. The tests compare group pointers with the groups of a decoded table, which shows
 * both which table answered and which key won.
 */
#include "match3/config/view_data_config.h"

#include <gtest/gtest.h>

#include <thread>

#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/in_level_view_generated.h"
#include "runtime/core/co_scheduler.h"

namespace Core {
namespace {
namespace view_data_config_test {

using test_support::finished;

// A clip table: one group per key (group i holds i + 1 empty tracks).
std::vector<uint8_t> ClipTable(const std::vector<std::vector<int32_t>>& keys,
                               const std::vector<std::string>& customKeys = {},
                               const std::vector<float>& customValues = {}) {
    using namespace LevelDataViewConfig;
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<ActionKey>> ks;
    std::vector<flatbuffers::Offset<ActionGroupTable>> gs;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Key and group are added in the same pass, so key i always belongs to group i, the
        // pairing the lookup relies on.
        ks.push_back(CreateActionKey(b, b.CreateVector(keys[i])));
        std::vector<flatbuffers::Offset<ActionTrackTable>> tracks;
        for (std::size_t t = 0; t <= i; ++t) tracks.push_back(CreateActionTrackTable(b));
        gs.push_back(CreateActionGroupTable(b, b.CreateVector(tracks)));
    }
    // The custom lists are written as given and may differ in length.
    b.Finish(CreateViewConfigTable(b, b.CreateVector(ks), b.CreateVector(gs), b.CreateVectorOfStrings(customKeys),
                                   b.CreateVector(customValues)));
    return finished(b);
}

// Serves both tables; for an effect row the type field holds the effect id.
struct Row {
    int32_t type;
    int32_t prefab;
    int32_t z;
    const char* view;
};

std::vector<uint8_t> ItemTable(const std::vector<Row>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<InLevelView::InLevelItem>> rs;
    // The generated function takes the order value before the prefab, the reverse of Row: {30003,
    // 7, 1, ...} means prefab 7 and order 1.
    for (const Row& r : rows) rs.push_back(InLevelView::CreateInLevelItem(b, r.type, r.z, r.prefab, b.CreateString(r.view)));
    b.Finish(InLevelView::CreateInLevelItemTable(b, b.CreateVector(rs)));
    return finished(b);
}

std::vector<uint8_t> EffectTable(const std::vector<Row>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<InLevelView::InLevelEffect>> rs;
    for (const Row& r : rows)
        rs.push_back(InLevelView::CreateInLevelEffect(b, r.type, r.z, r.prefab, b.CreateString(r.view)));
    b.Finish(InLevelView::CreateInLevelEffectTable(b, b.CreateVector(rs)));
    return finished(b);
}

class ViewDataConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ViewDataConfig::ResetForTests();
        // The callback captures this fixture, so TearDown has to remove it before the object is
        // destroyed.
        Match3LogBridge::SetLogException([this](std::string_view m) { exceptions.emplace_back(m); });
        Match3LogBridge::ClearMessageNum();
    }
    void TearDown() override {
        Match3LogBridge::SetLogException(nullptr);
        Match3LogBridge::ClearMessageNum();
        ViewDataConfig::ResetForTests();
    }
    // Each step needs the result of the one before. ReadTable builds new config objects, so a
    // second call starts all configs from nothing and ends references taken earlier.
    void LoadSync() {
        ViewDataConfig::LoadTable();
        ViewDataConfig::ReadTable();
        ViewDataConfig::LoadItemTable();
        ViewDataConfig::ReadItemTable();
    }
    const ViewConfigTableCache& Table(ItemType type, int32_t lod) {
        // The type must be present, as the result of find is dereferenced unchecked; a level that
        // was not decoded makes at() throw.
        return *(*ViewDataConfig::ItemViewConfigDic.find(type))->viewConfigInfosLod.at(lod);
    }

    test_support::TableFixture fx;
    std::vector<std::string> exceptions;
};

constexpr ItemType kCat = static_cast<ItemType>(30001);
constexpr ItemType kToy = static_cast<ItemType>(30002);
constexpr ItemType kBlank = static_cast<ItemType>(30003);

TEST_F(ViewDataConfigTest, LevelsOfDetailFallBackToLevelZeroAndOnlyLevelZeroCounts) {
    // The cat gets levels 0 and 2, the toy only level 1, and the third item a name of spaces. The
    // effect's name is empty, so the toy is the only config that can hold up the load.
    fx.tables[ViewDataConfig::ItemTableName] =
        ItemTable({{30001, 201, 5, "Cat"}, {30002, 41, 6, "Toy"}, {30003, 7, 1, "  "}});
    fx.tables[ViewDataConfig::EffectTableName] = EffectTable({{12, 21, 900, ""}});
    fx.tables["InLevelViewConfig/Cat"] = ClipTable({{-1}});
    fx.tables["InLevelViewConfig/Cat_lod2"] = ClipTable({{-1}});
    fx.tables["InLevelViewConfig/Toy_lod1"] = ClipTable({{-1}});
    LoadSync();

    const auto& blank = **ViewDataConfig::ItemViewConfigDic.find(kBlank);
    EXPECT_TRUE(blank.isLoaded);
    EXPECT_EQ(blank.viewId, static_cast<EngineViewId>(7));
    EXPECT_EQ(blank.zOrder, 1);
    EXPECT_EQ((*ViewDataConfig::EffectViewConfigDic.find(12))->viewId, static_cast<EngineViewId>(21));

    struct Case {
        ItemType type;
        int32_t lod;
        bool found;
        int32_t usedLod;  // which table answered
    };
    // The cat at level 1 falls back to 0. The toy at level 2 finds nothing although it has level
    // 1, because the fallback goes to level 0 only. Type 1 has no row at all.
    const Case cases[] = {
        {kCat, 0, true, 0}, {kCat, 1, true, 0}, {kCat, 2, true, 2},   {kToy, 0, false, -1},
        {kToy, 1, true, 1}, {kToy, 2, false, -1}, {kBlank, 0, false, -1}, {static_cast<ItemType>(1), 0, false, -1},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> keys{1, 0, 0, 0, 0, 0, 0, 0};
        // A non-null starting value that is never dereferenced: the null check below passes only
        // if a miss really writes to the output.
        const ActionGroupTableCache* group = reinterpret_cast<const ActionGroupTableCache*>(&c);
        EXPECT_EQ(ViewDataConfig::TryGetViewTracks(c.type, c.lod, keys, group), c.found)
            << ToInt(c.type) << " lod " << c.lod;
        // The tables have equal content, so only the address tells which level answered.
        if (c.found)
            EXPECT_EQ(group, &Table(c.type, c.usedLod).Groups(0)) << ToInt(c.type) << " lod " << c.lod;
        else
            EXPECT_EQ(group, nullptr);
    }
    // The toy lacks its level-zero table: one message per load, and the load never counts as over.
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0], "不存在 itemConfig InLevelViewConfig/Toy  viewId 41  lod 0");
    EXPECT_FALSE(ViewDataConfig::IsLoadOver());
    // The reload creates a new toy config that again lacks level 0, hence a second message.
    LoadSync();
    EXPECT_EQ(exceptions.size(), 2u);
    EXPECT_TRUE(ViewDataConfig::IsNeedLoad());
}

TEST_F(ViewDataConfigTest, AConfigNameThatCouldLeaveTheFolderIsRefusedAndNothingIsRead) {
    fx.tables[ViewDataConfig::ItemTableName] = ItemTable({{30001, 201, 5, "../Cat"}, {30002, 41, 6, "Toy/x"}});
    // Tables exist under the joined path and under the bare name, and their wildcard key would
    // match the data. If the name were accepted and either table read, the lookup would succeed.
    fx.tables["InLevelViewConfig/../Cat"] = ClipTable({{-1}});
    fx.tables["Cat"] = ClipTable({{-1}});
    LoadSync();
    std::vector<int32_t> keys{1, 0, 0, 0, 0, 0, 0, 0};
    const ActionGroupTableCache* group = nullptr;
    EXPECT_FALSE(ViewDataConfig::TryGetViewTracks(kCat, 0, keys, group));
    EXPECT_FALSE(ViewDataConfig::TryGetViewTracks(kToy, 0, keys, group));
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_NE(exceptions[0].find("refused"), std::string::npos);
}

TEST_F(ViewDataConfigTest, KeyMatchPrefersMoreSubKeysThenTheEarlierKey) {
    fx.tables[ViewDataConfig::ItemTableName] = ItemTable({{30001, 201, 5, "Cat"}});
    // The empty key at index 5 matches all data with count 0 but comes after {-1, -1}, so it never
    // wins. The nine-part key is longer than the data in each case and cannot match.
    fx.tables["InLevelViewConfig/Cat"] =
        ClipTable({{-1, -1}, {3, -1}, {2, 4}, {2, -1, 7}, {-1, 4, 7}, {}, {9, 9, 9, 9, 9, 9, 9, 9, 9}});
    LoadSync();
    EXPECT_TRUE(ViewDataConfig::IsLoadOver());
    struct Case {
        std::vector<int32_t> keys;
        int32_t group;
    };
    // For {2, 0}, {2, 4} fails on its second part and {2, -1, 7} reaches past the data, so group 0
    // is left. For {5, 4, 7}, {-1, 4, 7} scores two and wins.
    const Case cases[] = {
        {{3, 0}, 1},     // {3,-1} (one) beats {-1,-1} (none)
        {{2, 0}, 0},     // only the wildcards match
        {{2, 4, 7}, 2},  // {2,4}, {2,-1,7} and {-1,4,7} tie on two: the earliest wins
        {{5, 4, 7}, 4},
    };
    for (const Case& c : cases) {
        // The lookup takes a list it may change, so each case works on a copy.
        std::vector<int32_t> keys = c.keys;
        const ActionGroupTableCache* group = nullptr;
        ASSERT_TRUE(ViewDataConfig::TryGetViewTracks(kCat, 0, keys, group));
        EXPECT_EQ(group, &Table(kCat, 0).Groups(c.group)) << c.keys[0];
    }
}

TEST_F(ViewDataConfigTest, AReleasedStateWithoutItsOwnKeyFallsBackToInitInTheCallersList) {
    fx.tables[ViewDataConfig::ItemTableName] = ItemTable({{30001, 201, 5, "Cat"}, {30002, 41, 6, "Toy"}});
    // The cat has no key starting with 13, so 13 becomes 1 and matches its second key. The toy has
    // one, so its list must stay unchanged and the key {1} must not win.
    fx.tables["InLevelViewConfig/Cat"] = ClipTable({{5}, {1}});
    fx.tables["InLevelViewConfig/Toy"] = ClipTable({{1}, {13}});
    LoadSync();
    std::vector<int32_t> keys{13, 0};
    const ActionGroupTableCache* group = nullptr;
    ASSERT_TRUE(ViewDataConfig::TryGetViewTracks(kCat, 0, keys, group));
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(group, &Table(kCat, 0).Groups(1));
    // The cat lookup left 1 in entry 0; without the refill the toy would be asked for 1.
    keys = {13, 0};
    ASSERT_TRUE(ViewDataConfig::TryGetViewTracks(kToy, 0, keys, group));
    EXPECT_EQ(keys[0], 13);
    EXPECT_EQ(group, &Table(kToy, 0).Groups(1));
}

TEST_F(ViewDataConfigTest, CustomDataIsBuiltOnceAndOutlivesAReload) {
    fx.tables[ViewDataConfig::ItemTableName] = ItemTable({{30001, 201, 5, "Cat"}});
    fx.tables["InLevelViewConfig/Cat"] = ClipTable({{-1}}, {"MoveTime", "HitTime"}, {0.4f, 0.2f});
    EXPECT_EQ(ViewDataConfig::GetCustomData(kCat, "MoveTime"), 0.0f);  // nothing loaded yet: tried again later
    LoadSync();
    // This first successful call fills the cache for the cat.
    EXPECT_FLOAT_EQ(ViewDataConfig::GetCustomData(kCat, "MoveTime"), 0.4f);
    EXPECT_EQ(ViewDataConfig::GetCustomData(kCat, "Missing"), 0.0f);
    EXPECT_EQ(ViewDataConfig::GetCustomData(kToy, "MoveTime"), 0.0f);
    // The new table changes one value and drops the other. Getting 0.4 and 0.2 afterwards shows
    // that both come from the cache and not from the reloaded table.
    fx.tables["InLevelViewConfig/Cat"] = ClipTable({{-1}}, {"MoveTime"}, {0.9f});
    LoadSync();
    EXPECT_FLOAT_EQ(ViewDataConfig::GetCustomData(kCat, "MoveTime"), 0.4f);
    EXPECT_FLOAT_EQ(ViewDataConfig::GetCustomData(kCat, "HitTime"), 0.2f);
}

TEST_F(ViewDataConfigTest, BadBytesAreLoggedAndReadNothing) {
    // The item table is refused as a whole, while the effect table beside it is still read; only
    // the effect's clip table is bad.
    fx.tables[ViewDataConfig::ItemTableName] = std::vector<uint8_t>(40, 0xEE);
    fx.tables[ViewDataConfig::EffectTableName] = EffectTable({{12, 21, 900, "Boom"}});
    fx.tables["InLevelViewConfig/Boom"] = std::vector<uint8_t>(40, 0xEE);
    LoadSync();
    EXPECT_TRUE(ViewDataConfig::ItemViewConfigDic.empty());
    EXPECT_TRUE(fx.logged("does not verify"));
    // The refused item table goes through LogError, so the one exception here belongs to the clip
    // table of the effect.
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0], "读取已存在配置失败 itemConfig InLevelViewConfig/Boom  viewId 21  lod 0");
    std::vector<int32_t> keys{1};
    const ActionGroupTableCache* group = nullptr;
    EXPECT_FALSE(ViewDataConfig::TryGetEffectViewTracks(12, 0, keys, group));
}

// Waits that the test releases by hand, one at a time.
class ManualDelays : public Framework::Tasks::IDelayScheduler {
public:
    // The requested time is ignored; a wait ends only when the test releases it.
    void Schedule(std::chrono::milliseconds, std::function<void()> done) override { waiting.push_back(std::move(done)); }
    void ReleaseOne() {
        // The callback is taken out of the list before it runs, because resuming the walk can
        // schedule the next wait and so change the same vector. The list must not be empty.
        auto f = std::move(waiting.front());
        waiting.erase(waiting.begin());
        f();
    }
    std::vector<std::function<void()>> waiting;
};

TEST_F(ViewDataConfigTest, AHurryRequestLetsTheRestOfTheWalkLoadWithoutPauses) {
    // All four names have a table, "Blank" included, so each config would cause a pause if no
    // request came.
    fx.tables[ViewDataConfig::ItemTableName] =
        ItemTable({{30001, 201, 5, "Cat"}, {30002, 41, 6, "Toy"}, {30003, 7, 1, "Blank"}, {30004, 8, 1, "Box"}});
    for (const char* n : {"Cat", "Toy", "Blank", "Box"}) fx.tables[std::string("InLevelViewConfig/") + n] = ClipTable({{-1}});
    ViewDataConfig::LoadTable();
    ViewDataConfig::ReadTable();
    ManualDelays delays;
    // The scheduler is given a pointer to a local object, so it is unset again before the test
    // ends.
    Framework::Tasks::CoScheduler::SetDelayScheduler(&delays);
    auto task = ViewDataConfig::LoadItemTableAsync();
    ASSERT_EQ(delays.waiting.size(), 1u);  // paused before the first config
    delays.ReleaseOne();
    ASSERT_EQ(delays.waiting.size(), 1u);  // the cat read, paused before the toy
    // The pause before the toy is already running and still has to be released. After it the toy,
    // the third item and the box load in one go, which leaves the waiting list empty.
    ViewDataConfig::HurryStart();
    delays.ReleaseOne();
    EXPECT_TRUE(delays.waiting.empty());
    EXPECT_TRUE(task.IsCompleted());
    Framework::Tasks::CoScheduler::SetDelayScheduler(nullptr);
    ViewDataConfig::ReadItemTable();
    EXPECT_TRUE(ViewDataConfig::IsLoadOver());
}

TEST_F(ViewDataConfigTest, FirstLookupsFromTwoThreadsThreaded) {
    fx.tables[ViewDataConfig::ItemTableName] = ItemTable({{30001, 201, 5, "Cat"}});
    // For {3, 2} the three keys score 0, 1 and 2, so group 2 is expected.
    fx.tables["InLevelViewConfig/Cat"] = ClipTable({{-1}, {3, -1}, {3, 2}}, {"MoveTime"}, {0.4f});
    for (int round = 0; round < 10; ++round) {
        // Also empties the custom-data cache, so in each round the two threads compete to build
        // it; without this only the first round would test that.
        ViewDataConfig::ResetForTests();
        LoadSync();
        // Each thread writes only its own slot, and the slots are read after both joins, so they
        // need no lock.
        const ActionGroupTableCache* seen[2] = {nullptr, nullptr};
        float custom[2] = {0, 0};
        auto look = [&](int i) {
            std::vector<int32_t> keys{3, 2};
            ViewDataConfig::TryGetViewTracks(kCat, 0, keys, seen[i]);
            custom[i] = ViewDataConfig::GetCustomData(kCat, "MoveTime");
            (void)seen[i]->TracksLength();
        };
        std::thread a(look, 0), b(look, 1);
        a.join();
        b.join();
        EXPECT_EQ(seen[0], &Table(kCat, 0).Groups(2));
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_FLOAT_EQ(custom[0], 0.4f);
        EXPECT_FLOAT_EQ(custom[1], 0.4f);
    }
}

}  // namespace view_data_config_test
}  // namespace
}  // namespace Core
