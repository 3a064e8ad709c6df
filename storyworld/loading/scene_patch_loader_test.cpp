// The patch and stream area loaders against a scene that notes every call:
// what is collected and placed for changed areas, node by node placement
// sliced over frames, the stream loader's one pass over every area, and a
// busy patch loader holding the stream loader back.

#include "storyworld/loading/scene_patch_loader.h"

#include <gtest/gtest.h>

#include "storyworld/loading/scene_data_response.h"
#include "storyworld/testing/slice_clock.h"
#include "storyworld/testing/small_world2.h"

namespace storyworld {
namespace {
namespace scene_patch_loader_test {

using testing::StateFid;
using testing::StyleFid;

// A scene that writes calls down as short texts and gives fixed answers, so the tests can compare
// exact lists. Some calls, such as SettingNavigationMap, are left out of the list.
class NotingScene final : public ILoaderScene {
public:
    explicit NotingScene(IsometricSceneData* data, const IsometricSceneTable* table) : data_(data), table_(table) {}
    int32_t AreaCount() const override { return table_->Length(); }
    int32_t WorldId() const override { return 2; }
    Int2Range AreaRange(int32_t areaId) const override { return data_->Item(areaId); }
    // Tells the scene's own state apart from one in a patch: area 2 answers 7002.
    int64_t GetAreaState(int32_t areaId) const override { return 7000 + areaId; }
    bool HasAreaTable(int32_t areaId) const override { return table_->Item(areaId) != nullptr; }
    // Every fid has a location, so only the fid itself, the lock check and the area table decide
    // what the patch loader looks up.
    std::optional<std::string> SectionLocation(int32_t, int64_t fid) const override {
        return "k" + std::to_string(fid);
    }
    void MarkFurnitureLoading(int64_t fid) override { Note("loading " + std::to_string(fid)); }
    SceneDataResponse* DataResponse() override { return response; }
    float AttachmentFadeTime() const override { return 0.5f; }
    float SliceBudgetMs() override { return 1.0f; }
    // Null makes the patch loader mark styles through MarkFurnitureLoading, which the tests can
    // see in the list.
    const IStreamLoaderPerformance* StreamPerformance() override { return nullptr; }
    bool IsAreaLoadingState(int32_t areaId) const override { return loaded.count(areaId) != 0; }
    void CollectAreaLocation(int32_t areaId, SceneLoaderBase*) override { Note("collectArea " + std::to_string(areaId)); }
    void CollectAreaClick(int32_t areaId, SceneLoaderBase*) override { Note("collectClick " + std::to_string(areaId)); }
    void CollectLocation(int64_t fid, SceneLoaderBase*) override { Note("collect " + std::to_string(fid)); }
    void SettingAreaStateAttachment(int32_t areaId, int64_t id, SceneLoaderBase*) override {
        Note("areaState " + std::to_string(areaId) + " " + std::to_string(id));
    }
    void UnLockArea(int32_t areaId, int64_t ability) override {
        Note("unlock " + std::to_string(areaId) + " " + std::to_string(ability));
    }
    void SettingClickArea(int32_t areaId) override { Note("click " + std::to_string(areaId)); }
    void SettingArea(int32_t areaId, SceneLoaderBase*, float fadeTime) override {
        // The fade goes in as whole tenths: 0.5 becomes 5.
        Note("area " + std::to_string(areaId) + " fade " + std::to_string(static_cast<int>(fadeTime * 10)));
    }
    void SettingNavigationMap(int32_t, int32_t, int64_t) override {}
    Framework::Tasks::Task<void> SettingFnAttachmentAsync(int64_t id, int32_t slot, SceneLoaderBase*, float, TaskAutoSlicing*,
                                                          Cancellation*) override {
        Note("style " + std::to_string(id) + " @" + std::to_string(slot));
        // Pretends the placement took costMs, so the slicer finds its budget spent without real
        // time passing.
        if (clock != nullptr) clock->now += costMs;
        co_return;
    }
    void SettingFnStateAttachment(int64_t id, int32_t slot, SceneLoaderBase*) override {
        Note("state " + std::to_string(id) + " @" + std::to_string(slot));
    }
    void OnSettingFnAttachment(int32_t, int64_t, int32_t) override {}
    void StartBindCamera() override { Note("bind"); }
    std::vector<int64_t> GetBindCameraFids() override { return cameraFids; }
    void EndBindCamera() override { Note("unbind"); }
    void InitNavigationMap() override { Note("nav"); }

    void Note(std::string s) { calls.push_back(std::move(s)); }
    IsometricSceneData* data_;
    const IsometricSceneTable* table_;
    SceneDataResponse* response = nullptr;
    std::set<int32_t> loaded;
    std::vector<int64_t> cameraFids;
    std::vector<std::string> calls;
    testing::SliceClock* clock = nullptr;
    double costMs = 0;
};

struct NoTrigger final : ISceneDataTrigger {
    void OnSceneDataChanged(int32_t) override { ++changes; }
    int changes = 0;
};

class PatchLoaderTest : public testing::SmallWorld2 {
protected:
    void SetUp() override {
        SmallWorld2::SetUp();
        scene = std::make_unique<NotingScene>(data.get(), table.get());
        response = std::make_unique<SceneDataResponse>(table->Length(), data.get(), &trigger);
        scene->response = response.get();
    }
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        // The prefix has to match at position 0. A trailing space in it matters: "area " leaves
        // out the areaState texts.
        for (const auto& c : scene->calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // Declared before the response, which is given its address, so it is destroyed later.
    NoTrigger trigger;
    std::unique_ptr<NotingScene> scene;
    std::unique_ptr<SceneDataResponse> response;
    AssetBundleMgr::AssetRequestPackSet set;
};

TEST_F(PatchLoaderTest, AChangedAreaWithoutNodeChangesIsCollectedAndPlacedWhole) {
    // Without a section manager Record refuses every key, so no assets load and the passes run
    // without frames.
    ScenePatchLoader loader(scene.get(), 4, &set, nullptr);
    // Area 2 is named as changed but has no node changes, which sends it down the whole-area path.
    response->OnSceneDataUpdate(std::vector<int32_t>{2}, std::vector<FnStatePatch>{}, 1);
    loader.ActiveUpdate();
    for (int i = 0; i < 20 && loader.Update(); ++i) {
    }
    // The state 7002 is the scene's own, and fade 5 is its fade time of 0.5.
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"collectArea 2", "collectClick 2", "areaState 2 7002", "click 2",
                                                       "area 2 fade 5"}));
    EXPECT_FALSE(response->NeedUpdateArea(2));  // handed back when the pass ended
}

TEST_F(PatchLoaderTest, NodeChangesOfALoadedAreaArePlacedNodeByNodeAcrossFrames) {
    testing::SliceClock clock;
    scene->clock = &clock;
    scene->costMs = 2;  // each node spends the 1 ms budget
    // Node placing needs the area in the loading state; without this, area 1 would be placed
    // whole.
    scene->loaded = {1};
    ScenePatchLoader loader(scene.get(), 4, &set, nullptr);
    loader.SetSlicerFactory([&] { return clock.Make(); });
    // Node 0 changes its style and node 1 its state; the area state of -5 fails the loader's check
    // for values from 0 up.
    response->OnSceneDataUpdate(std::vector<int32_t>{1},
                                std::vector<FnStatePatch>{{1, 0, FnPropertyType::Style, StyleFid(1, 0, 1), 0},
                                                          {1, 1, FnPropertyType::State, StateFid(1, 1, 1), 0},
                                                          {1, 0, FnPropertyType::AreaState, -5, 0}},
                                1);
    loader.ActiveUpdate();
    for (int i = 0; i < 50 && loader.Update(); ++i) {
        ++clock.frame;
        // Completing the latest yield lets the waiting placement go on with the next node. Without
        // it the loader would stay in the placing stage until the loop runs out.
        if (!clock.yields.empty()) clock.yields.back().TrySetResult();
    }
    EXPECT_EQ(loader.State, LoadingState::Finish);
    const int32_t first = data->Item(1).x;
    // Recorded: the style and the state; the refused negative area state keeps the data's.
    EXPECT_EQ(loader.GetRecord(StyleFid(1, 0, 1), loader.LoadHandle()), std::nullopt);  // the record is cleared at the end
    EXPECT_EQ(Calls("areaState"), (std::vector<std::string>{"areaState 1 7001"}));
    // Node 1 has only a state change, so its style is -1; the placement is still called for it and
    // gets that value.
    EXPECT_EQ(Calls("style"), (std::vector<std::string>{"style " + std::to_string(StyleFid(1, 0, 1)) + " @" + std::to_string(first),
                                                         "style -1 @" + std::to_string(first + 1)}));
    EXPECT_EQ(Calls("state").back(), "state " + std::to_string(StateFid(1, 1, 1)) + " @" + std::to_string(first + 1));
    EXPECT_EQ(clock.yields.size(), 2u);  // one frame per node
    EXPECT_TRUE(Calls("area ").empty());
    // The style counts as found even though Record refused its key, and state fids are not marked,
    // which leaves one.
    EXPECT_EQ(Calls("loading").size(), 1u);  // no performance settings: the grid hears of the style
}

TEST_F(PatchLoaderTest, TheStreamLoaderPassesOverEveryAreaOnceAndWaitsForABusyPatchLoader) {
    ScenePatchLoader patch(scene.get(), 4, &set, nullptr);
    SceneStreamAreaLoader stream(scene.get(), 4, &set, nullptr);
    scene->cameraFids = {StyleFid(1, 0, 1)};
    // Puts all areas in one slice, which is why Version stays 0 and each area is placed once
    // below.
    stream.UseDefaultPriorityLoadingArea();
    // The patch loader has no changed areas, yet its pass still takes steps and so holds the
    // stream loader.
    patch.ActiveUpdate();
    UpdateSceneLoaders(patch, stream);
    EXPECT_EQ(stream.State, LoadingState::Collect);  // held while the patch loader works
    // Both have to be idle: once the patch loader finishes, the same loop drives the stream
    // loader.
    for (int i = 0; i < 40 && (patch.IsLoading() || stream.IsLoading()); ++i) UpdateSceneLoaders(patch, stream);
    EXPECT_EQ(stream.State, LoadingState::Finish);
    EXPECT_TRUE(stream.ListReleased());
    EXPECT_EQ(stream.Version(), 0);
    const auto areas = Calls("area ");
    ASSERT_EQ(static_cast<int32_t>(areas.size()), table->Length());
    EXPECT_EQ(areas.front(), "area 0 fade 0");
    EXPECT_EQ(Calls("collect " + std::to_string(StyleFid(1, 0, 1))).size(), 1u);
    // EndBindCamera is the last scene call of the placing, and the steps after it note nothing.
    EXPECT_EQ(scene->calls.back(), "unbind");
    // Released: later passes do nothing.
    const size_t before = scene->calls.size();
    // A pass still runs, but without a list there is no slice to collect or place.
    stream.ActiveUpdate();
    for (int i = 0; i < 10 && stream.Update(); ++i) {
    }
    EXPECT_EQ(scene->calls.size(), before);
    EXPECT_TRUE(stream.GetCurSlice().empty());
}

}  // namespace scene_patch_loader_test
}  // namespace
}  // namespace storyworld
