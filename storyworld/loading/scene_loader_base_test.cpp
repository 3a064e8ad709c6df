// The scene loader over real asset loads: the state trace of a pass, passes
// requested meanwhile collapsing into one, what is recorded, a failing
// release, and the two loader-type modes (split batch and stream).

#include "storyworld/loading/scene_loader_base.h"

#include <gtest/gtest.h>

#include "content/runtime/file_info_cache_manager.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "content/requests/asset_key_manager.h"
#include "engine/log_console.h"
#include "content/requests/testing/requests_fixture.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "storyworld/sections/section_info_manager.h"
#include "tables/story_table_samples.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {
namespace scene_loader_base_test {

namespace samples = tables::samples;
using AssetBundleMgr::AssetRequestPackSet;

// Upper bound on steps, so a pass that never goes idle leaves the loop instead of hanging the run.
constexpr int kSceneLoaderFrames = 400;

std::string SectionKey(int i) {
    // Pads the number with zeros to six digits, so 3 gives 10203100000003_section.bytes. The width
    // is unsigned: a number of more than six digits would wrap it around.
    std::string n = std::to_string(i);
    return "10203100" + std::string(6 - n.size(), '0') + n + "_section.bytes";
}
std::string AssetPathOf(int i) { return "Assets/Story/S" + std::to_string(i) + ".txt"; }

// Records the states each frame sees and what the trigger heard.
class TracingLoader final : public SceneLoaderBase, public ISceneLoadingTrigger {
public:
    // The loader is its own trigger, so one trace holds the subclass hooks and the trigger calls
    // in the order they happen. perf_ is set before the body runs, so LoaderPerformance() already
    // answers with it when the type is registered.
    TracingLoader(AssetRequestPackSet* set, SectionInfoManager* sections, const IStreamLoaderPerformance* perf = nullptr)
        : SceneLoaderBase(8, set, sections), perf_(perf) {
        handle = RegisterLoaderType(ELoadType::SectionPrefab);
        SetSceneLoadingTrigger(this);
    }
    const IStreamLoaderPerformance* LoaderPerformance() const override { return perf_; }
    void CollectAsset() override {
        trace.push_back("collect");
        // Runs again in each pass, so recorded adds up over passes; a refused Record counts as 0.
        for (int i : toRecord) recorded += Record(1000 + i, SectionKey(i), handle) ? 1 : 0;
    }
    bool SettingArea() override {
        trace.push_back("setting");
        return true;
    }
    void Next() override { trace.push_back("next"); }
    void OnLoadingStart(SceneLoaderBase*) override { trace.push_back("start"); }
    void OnLoadingPreEnd(SceneLoaderBase*) override {
        trace.push_back("preEnd");
        if (onPreEnd) onPreEnd();
    }
    std::function<void()> onPreEnd;
    void OnLoadingEnd(SceneLoaderBase*) override {
        // State is read during the call: end->Collect means another pass is set up already,
        // end->Finish that none follows.
        trace.push_back(std::string("end->") + LoadingStateName(State));
    }
    Framework::Tasks::Task<void> OnReleaseAsset(SceneLoaderBase*, Cancellation*) override {
        trace.push_back("release");
        // Counted before the throwing modes, so a failed release counts as well. Mode 1 throws in
        // the call, before a task exists; mode 2 hands back a task that carries the failure.
        ++releases;
        if (throwOnRelease == 1) throw std::runtime_error("release broke");
        if (throwOnRelease == 2) return FailedRelease();
        return Done();
    }
    static Framework::Tasks::Task<void> Done() { co_return; }
    static Framework::Tasks::Task<void> FailedRelease() {
        throw std::runtime_error("release task broke");
        // Never reached, but it makes this function a coroutine. Without it the throw would leave
        // the call itself, which is what mode 1 covers already.
        co_return;
    }
    // Steps until idle, noting the state after each step.
    template <class F>
    void Run(F frame) {
        // The step that ends a pass still returns true, so Finish is noted as the last state; the
        // next Update returns false and ends the loop.
        for (int i = 0; i < kSceneLoaderFrames && Update(); ++i) {
            states.push_back(LoadingStateName(State));
            frame();
        }
    }

    int handle = 0;
    std::vector<int> toRecord;
    std::vector<std::string> trace, states;
    int throwOnRelease = 0;
    int releases = 0;
    int recorded = 0;

private:
    const IStreamLoaderPerformance* perf_;
};

// Passing one of these as the performance settings puts a loader type in stream mode; a null
// pointer leaves it loading in one batch or a split one.
struct FixedBatch final : IStreamLoaderPerformance {
    explicit FixedBatch(int32_t n) : n(n) {}
    int32_t StreamBatchCount() const override { return n; }
    int32_t n;
};

class SceneLoaderTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        std::vector<std::pair<std::string, std::string>> files, keys;
        std::vector<std::pair<std::string, samples::StoryBytes>> sections;
        // Each of the 30 keys gets three things: an asset file, a key table entry leading to it,
        // and a section record. Without the record, Record would refuse the key.
        for (int i = 0; i < 30; ++i) {
            files.push_back({AssetPathOf(i), "s" + std::to_string(i)});
            keys.push_back({SectionKey(i), AssetPathOf(i)});
            sections.push_back({SectionKey(i), samples::Section({0, std::nullopt})});
        }
        package.AddBundle("story", files).AddRaw(AssetBundleMgr::AssetKeyManager::AssetKeyPath,
                                                 AssetBundleMgr::testing::KeyTable(keys));
        Open();
        packLoader->Put(std::string(tables::SectionPacks::kPackFolder) + "AreaSection_02_03_S.bytes", samples::Pack(sections));
        // A static shared by all loader types, so it is reset here and in TearDown to keep one
        // test's limit out of the next.
        LoaderTypeBase::SplitLoadMaxCount = 0;
    }
    void TearDown() override {
        LoaderTypeBase::SplitLoadMaxCount = 0;
        set.Clear();
        RequestsTest::TearDown();
    }
    // Declared before sections, whose initialiser uses it: members are built in declaration order.
    std::shared_ptr<tables::testing::KeyedTableLoader> packLoader = std::make_shared<tables::testing::KeyedTableLoader>();
    SectionInfoManager sections{packLoader};
    AssetRequestPackSet set;
};

TEST_F(SceneLoaderTest, StateTraceOfANormalAndOfAnEmptyPass) {
    TracingLoader loader(&set, &sections);
    loader.toRecord = {0, 1, 2};
    engine::ScopedLogCapture log;
    const std::string placing = "SStage IsometricWorldBehavior ====>>> 布置场景数据 -- 23 -- 10 ";
    size_t placingLinesAtPreEnd = 0;
    // Counts at the moment of the call, so a line logged only afterwards leaves the count at 0.
    loader.onPreEnd = [&] {
        for (const auto& line : log.Lines()) placingLinesAtPreEnd += line.text.find(placing) != std::string::npos ? 1 : 0;
    };
    EXPECT_FALSE(loader.Update());  // idle
    loader.ActiveUpdate();
    loader.Run([&] { Frame(); });
    EXPECT_EQ(loader.recorded, 3);
    EXPECT_EQ(placingLinesAtPreEnd, 1u);  // logged once, before the placing ends
    EXPECT_EQ(loader.trace, (std::vector<std::string>{"start", "collect", "preEnd", "setting", "release", "next",
                                                       "end->Finish"}));
    // The tail below steps back four entries from the end, and the first state is checked apart
    // from it, so five are needed. How often Loading repeats depends on the frames the assets
    // take, so the full list is not compared.
    ASSERT_GE(loader.states.size(), 5u);
    EXPECT_EQ(loader.states.front(), "Loading");
    // Placing and the release start in one step; the loaded assets were all in one pack.
    const std::vector<std::string> tail(loader.states.end() - 4, loader.states.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Setting_Stage1", "Rlease_Assets", "Next", "Finish"}));
    EXPECT_EQ(loader.getLoadTypeBase(loader.handle)->LocationCache.size(), 0u);  // cleared at the end

    TracingLoader empty(&set, &sections);
    empty.ActiveUpdate();
    // Nothing is recorded, so no frames have to pass and each state takes one step.
    empty.Run([] {});
    EXPECT_EQ(empty.states, (std::vector<std::string>{"Loading", "Setting_Stage1", "Rlease_Assets", "Next", "Finish"}));
    EXPECT_EQ(empty.trace, loader.trace);
}

// While a pass loads its assets, the load statistics file them under the
// loading category; placing and the rest of the pass are uncategorised.
TEST_F(SceneLoaderTest, TheLoadStatisticsFileAPasssLoadsUnderTheLoadingCategory) {
    using AssetBundleMgr::StatisticsLogger;
    // A guard, so the static logging switches are put back even when an assertion leaves the test
    // early. It is declared before the loader and therefore outlives it.
    struct On {
        On() {
            StatisticsLogger::EnableLog = true;
            StatisticsLogger::SetWatcher([](const std::string& line) { return line; });
        }
        ~On() {
            AssetBundleMgr::Statistics().End();  // into this test's scratch folder
            StatisticsLogger::EnableLog = false;
            StatisticsLogger::SetWatcher(nullptr);
        }
    } on;
    TracingLoader loader(&set, &sections);
    loader.toRecord = {0, 1};
    loader.ActiveUpdate();
    loader.Run([&] {
        AssetBundleMgr::Statistics().AddLog(loader.states.back());
        Frame();
    });
    const std::vector<std::string> logs = AssetBundleMgr::Statistics().logs();
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.front(), "1008: Loading");
    EXPECT_EQ(logs.back(), "-1: Finish");
    // Fails on a line filed under 1008 with another state, such as 1008: Next.
    for (const std::string& line : logs)
        EXPECT_EQ(line.starts_with("1008: "), line == "1008: Loading") << line;
}

TEST_F(SceneLoaderTest, RequestsDuringAPassCollapseIntoOneMorePass) {
    TracingLoader loader(&set, &sections);
    loader.ActiveUpdate();
    // Takes the pass out of Collect, so the three requests that follow arrive while it is loading.
    loader.Update();
    for (int i = 0; i < 3; ++i) loader.ActiveUpdate();
    EXPECT_TRUE(loader.DelayLoading);
    loader.Run([] {});
    const auto collects = std::count(loader.trace.begin(), loader.trace.end(), "collect");
    EXPECT_EQ(collects, 2);
    // The trigger sees whether another pass follows.
    EXPECT_EQ(std::count(loader.trace.begin(), loader.trace.end(), "end->Collect"), 1);
    EXPECT_EQ(loader.trace.back(), "end->Finish");
    EXPECT_EQ(loader.PassVersion(), 2);
}

TEST_F(SceneLoaderTest, RecordsKeepTheFirstKeyAndOnlySectionsWithARecord) {
    TracingLoader loader(&set, &sections);
    const int h = loader.handle;
    EXPECT_TRUE(loader.Record(7, SectionKey(3), h));
    // Id 7 keeps the key of section 3; the second key is refused, not swapped in.
    EXPECT_FALSE(loader.Record(7, SectionKey(4), h));
    EXPECT_EQ(loader.GetRecord(7, h), SectionKey(3));
    EXPECT_FALSE(loader.Record(8, "10203100000099_section.bytes", h));  // no such record
    EXPECT_FALSE(loader.Record(9, "Assets/Story/S1.txt", h));          // no section key
    // The base asset route does without the section check. The refusal above left no entry for id
    // 9, so the id is still free.
    EXPECT_TRUE(loader.RecordBaseAsset(9, "Assets/Story/S1.txt", h));
    EXPECT_EQ(loader.GetRecord(8, h), std::nullopt);
    EXPECT_FALSE(loader.Record(10, SectionKey(5), h + 1));
    EXPECT_EQ(loader.GetRecord(10, h + 1), std::nullopt);
    // The two texts differ in the case of one letter, so neither message can pass for the other.
    EXPECT_TRUE(log_.Contains("not find loadKey" + std::to_string(h + 1)));
    EXPECT_TRUE(log_.Contains(" not find loadkey" + std::to_string(h + 1)));
    // Only the accepted ids, in the order they came: the duplicate 7 and the refused 8 and 10 add
    // nothing.
    EXPECT_EQ(loader.getLoadTypeBase(h)->FidCache, (std::vector<int64_t>{7, 9}));
}

TEST_F(SceneLoaderTest, AFailingReleaseEndsItsPassAndTheNextPassRuns) {
    // Each mode gets a new loader, so the failing release belongs to pass 1 both times. Both error
    // texts begin with release, which is why one search text fits both.
    for (int mode : {1, 2}) {
        TracingLoader loader(&set, &sections);
        loader.throwOnRelease = mode;
        loader.ActiveUpdate();
        loader.Run([] {});
        EXPECT_EQ(loader.State, LoadingState::Finish) << mode;
        EXPECT_EQ(loader.trace.back(), "end->Finish") << mode;
        EXPECT_TRUE(log_.Contains("releasing the assets of pass 1 failed: release")) << mode;
        loader.throwOnRelease = 0;
        loader.ActiveUpdate();
        loader.Run([] {});
        EXPECT_EQ(loader.releases, 2) << mode;
        EXPECT_EQ(loader.State, LoadingState::Finish) << mode;
    }
}

TEST_F(SceneLoaderTest, ALongBatchAwaitsOnlyItsFirstPart) {
    LoaderTypeBase::SplitLoadMaxCount = 10;
    // The loader's stopwatch stream records each part's moment: 1040 the
    // first part, 1041 the rest once it starts.
    ProcessStreamWatchManager* watch = ProcessStreamWatchManager::Instance();
    watch->ResetForTests();
    const std::string table = ProcessStreamWatchManager::BuildTable({{1, "Loading", 0}, {1040, "{0}", 0}, {1041, "{0}", 0}});
    watch->SetTableSource([table] { return std::optional<std::string>(table); });
    watch->BeginStreamWatch(1);
    // The limit of 10 is not a hard cut: 12 keys stay whole, while 13 become 10 and 3. A small
    // surplus thus does not cost a second pack.
    struct Case {
        size_t count, first, second;
    } cases[] = {{12, 12, 0}, {13, 10, 3}, {5, 5, 0}};
    for (const Case& c : cases) {
        LoaderTypeBase type(ELoadType::SectionPrefab, &set, nullptr);
        for (size_t i = 0; i < c.count; ++i) type.LocationCache.push_back(SectionKey(static_cast<int>(i)));
        type.Ready2Load();
        type.LoadAssetsAsync();
        EXPECT_EQ(type.FirstPart().size(), c.first) << c.count;
        EXPECT_EQ(type.SecondPart().size(), c.second) << c.count;
        // Taken once the first part has started, so growth from here on is the second part.
        const size_t packs = set.Count();
        ASSERT_TRUE(FramesUntil([&] { return type.LoadUpdate(); }, kSceneLoaderFrames)) << c.count;
        // Done with the first part; the second was only started.
        EXPECT_EQ(set.Count(), packs + (c.second > 0 ? 1 : 0)) << c.count;
        // Drops the packs of both parts, including a second one that may still be loading, so the
        // next case counts from 0.
        type.Clear();
        EXPECT_EQ(set.Count(), 0u);
    }
    std::vector<std::string> split;
    for (const auto& m : watch->Moments())
        if (m.momentId == 1041) split.push_back(m.des);
    watch->ResetForTests();
    EXPECT_EQ(split, std::vector<std::string>{"SplitSectionPrefab load:3"});
}

// A scene loader clears a type before each pass, its first included: the
// first pass still streams its batches instead of ending cancelled.
TEST_F(SceneLoaderTest, AStreamClearedBeforeItsFirstPassStillLoads) {
    // Three keys at two per batch make batches of 2 and 1, hence the two packs at the end.
    FixedBatch batch(2);
    LoaderTypeBase type(ELoadType::SectionPrefab, &set, &batch);
    type.Clear();
    for (int i = 0; i < 3; ++i) {
        type.LocationCache.push_back(SectionKey(i));
        type.FidCache.push_back(100 + i);
    }
    type.Ready2Load();
    EXPECT_FALSE(type.LoadUpdate());
    EXPECT_EQ(type.Stream().Batch().size(), 2u);
    EXPECT_TRUE(FramesUntil([&] { return type.LoadUpdate(); }, kSceneLoaderFrames));
    EXPECT_EQ(set.Count(), 2u);
    type.Clear();
}

TEST_F(SceneLoaderTest, StreamsBatchesAndSkipsFurnitureAlreadyLoading) {
    FixedBatch batch(8);
    LoaderTypeBase type(ELoadType::SectionPrefab, &set, &batch);
    std::set<int64_t> loading;
    // insert reports true only for a new fid, so each fid is let through once. The set outlives
    // both loader types below: what the first one loaded stays marked for the second.
    type.SetMarkLoading([&](int64_t fid) { return loading.insert(fid).second; });
    for (int i = 0; i < 20; ++i) {
        type.LocationCache.push_back(SectionKey(i));
        type.FidCache.push_back(100 + i);
    }
    type.Ready2Load();
    std::vector<size_t> batches;
    bool done = false;
    for (int f = 0; f < kSceneLoaderFrames && !done; ++f) {
        done = type.LoadUpdate();
        // The same batch may be seen over several frames, so a size is noted only when the pack
        // count has passed the number noted so far. Twenty keys at 8 per batch give 8, 8 and 4.
        if (!type.Stream().Batch().empty() && (batches.empty() || set.Count() > batches.size()))
            batches.push_back(type.Stream().Batch().size());
        Frame();
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(batches, (std::vector<size_t>{8, 8, 4}));
    EXPECT_EQ(set.Count(), 3u);
    type.Clear();

    // A window whose furniture is all loading already starts nothing and moves on.
    LoaderTypeBase again(ELoadType::SectionPrefab, &set, &batch);
    again.SetMarkLoading([&](int64_t fid) { return loading.insert(fid).second; });
    // Positions 0 to 7 reuse fids 100 to 107, marked by the first run; positions 8 to 11 bring the
    // new fids 208 to 211. With windows of 8, the first holds only known ones and the second the
    // four new.
    for (int i = 0; i < 12; ++i) {
        again.LocationCache.push_back(SectionKey(i < 8 ? i : 20 + i));
        again.FidCache.push_back(i < 8 ? 100 + i : 200 + i);
    }
    again.Ready2Load();
    EXPECT_FALSE(again.LoadUpdate());  // the first window: nothing new
    EXPECT_EQ(set.Count(), 0u);
    EXPECT_FALSE(again.LoadUpdate());  // the second: four new ones
    EXPECT_EQ(again.Stream().Batch().size(), 4u);
    EXPECT_TRUE(FramesUntil([&] { return again.LoadUpdate(); }, kSceneLoaderFrames));
    again.Clear();

    // Batch sizes below 2 stream one at a time.
    for (int32_t n : {0, 1}) {
        FixedBatch small(n);
        StreamLoader s(&small, &set);
        std::vector<std::string> keys = {SectionKey(0), SectionKey(1)};
        s.Start(&keys, nullptr, ELoadType::SectionPrefab, nullptr);
        EXPECT_EQ(s.StreamCount(), 1) << n;
        s.End();
    }
    set.Clear();
}

}  // namespace scene_loader_base_test
}  // namespace
}  // namespace storyworld
