/*
 * Checks slot bookkeeping and template use counts of the manager against a small package holding
 * one playable template and one bare one. The fixture serves its request pack to cut-scene
 * instance 7 alone, and static counters in the playable show how many objects were played and
 * destroyed. Both tests compare these counters with the pack's use counts to see that each
 * retained use is given back.
 */
#include "storyworld/transitions/timeline_scene_playable_asset_manager.h"

#include <gtest/gtest.h>

#include "content/requests/asset_request_pack.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/component_registry.h"
#include "engine/log_console.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/testing/counting_playable.h"

namespace storyworld {
namespace {

using AssetBundleMgr::AssetRequestPack;
using nlohmann::json;

// Clip assets are only compared by address.
struct ClipAsset : engine::Object {};

using ClipPlayable = storyworld::testing::CountingPlayable;

class PlayableAssetManagerTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        // The registry outlives a single test, so the kind is registered just the first time.
        if (!engine::ComponentRegistry::Has("ClipPlayable")) engine::ComponentRegistry::Register<ClipPlayable>("ClipPlayable");
        // The counters are static and would otherwise carry over from the previous test.
        ClipPlayable::plays = ClipPlayable::destroyed = 0;
        package.AddTemplates("clips", {
                                          {"Clip/Lamp", json{{"name", "Lamp"}, {"components", {"ClipPlayable"}}}},
                                          {"Clip/Bare", json{{"name", "Bare"}}},
                                      });
        Open();
        // Clip/Missing is in no template list, which gives the tests a request that fails.
        pack = AssetRequestPack::Load(std::vector<std::string>{"Clip/Lamp", "Clip/Bare", "Clip/Missing"});
        TimelineScenePlayableAssetManager::RequestPackOf = [this](int32_t id) { return id == 7 ? pack : nullptr; };
        manager.Init();
    }
    void TearDown() override {
        // The manager gives its uses back through raw pack pointers, so this has to come before
        // the pack is released. The hook is static and captures this fixture, so it is cleared as
        // well.
        manager.OnDestroy();
        TimelineScenePlayableAssetManager::RequestPackOf = nullptr;
        AssetRequestPack::Release(pack);
        RequestsTest::TearDown();
    }

    AssetRequestPack* pack = nullptr;
    TimelineScenePlayableAssetManager manager;
    ClipAsset clipA, clipB, clipC;
};

TEST_F(PlayableAssetManagerTest, SlotsGrowByTwoAndShrinkWhenTheLastObjectGoes) {
    // Three clips share one template: each gets its own object and its own use, and the third
    // exceeds the two initial slots.
    for (const engine::Object* clip : {&clipA, &clipB, &clipC}) manager.CreatePlayableAsset(7, clip, "Clip/Lamp");
    EXPECT_EQ(ClipPlayable::plays, 3);
    EXPECT_EQ(manager.CreatedNum(), 3);
    EXPECT_EQ(manager.SlotCount(), 4);
    EXPECT_EQ(pack->UseCount("Clip/Lamp"), 3);
    manager.DestroyPlayableAsset(&clipB);
    EXPECT_EQ(ClipPlayable::destroyed, 1);
    // Slots 1 and 3 are both free now; the search returns the lower one, which clipB held.
    EXPECT_EQ(manager.FindInValidIdx(), 1);
    manager.DestroyPlayableAsset(&clipA);
    manager.DestroyPlayableAsset(&clipC);
    EXPECT_EQ(manager.SlotCount(), 2);
    EXPECT_EQ(pack->UseCount("Clip/Lamp"), 0);
    manager.DestroyPlayableAsset(&clipA);  // never again created: nothing
    EXPECT_EQ(ClipPlayable::destroyed, 3);
}

TEST_F(PlayableAssetManagerTest, UnusableRequestsAndASecondCreationGiveTheirUseBack) {
    engine::ScopedLogCapture log;
    manager.CreatePlayableAsset(7, &clipA, "Clip/Lamp");
    manager.CreatePlayableAsset(7, &clipA, "Clip/Lamp");
    EXPECT_EQ(ClipPlayable::plays, 1);
    EXPECT_EQ(pack->UseCount("Clip/Lamp"), 1) << "the second creation leaks no use";
    EXPECT_TRUE(log.Contains("already placed its object"));
    manager.CreatePlayableAsset(7, &clipB, "Clip/Bare");     // no playable attachment
    manager.CreatePlayableAsset(7, &clipC, "Clip/Missing");  // failed request
    manager.CreatePlayableAsset(9, &clipC, "Clip/Lamp");     // no pack
    manager.CreatePlayableAsset(7, &clipC, "");
    EXPECT_EQ(pack->UseCount("Clip/Bare"), 0);
    EXPECT_EQ(pack->UseCount("Clip/Missing"), 0);
    // Of the six calls only the first placed an object.
    EXPECT_EQ(manager.CreatedNum(), 1);
    // TearDown calls this a second time, which finds no slots and no retained uses left.
    manager.OnDestroy();
    EXPECT_EQ(ClipPlayable::destroyed, 1);
    EXPECT_EQ(pack->UseCount("Clip/Lamp"), 0);
    EXPECT_FALSE(manager.IsInitialized());
}

}  // namespace
}  // namespace storyworld
