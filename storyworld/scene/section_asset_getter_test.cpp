// The section asset getter over real loads: uses counted per asset taken,
// all given back when the setup fails, and handed to the attachment as
// handles of its own when it succeeds, so each request list has one owner.

#include "storyworld/scene/section_asset_getter.h"

#include <gtest/gtest.h>

#include "content/requests/testing/requests_fixture.h"
#include "engine/game_object.h"

namespace storyworld {
namespace {
namespace section_asset_getter_test {

class SectionAssetGetterTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        package.AddTemplates("parts", {{"Assets/Parts/A.prefab", {{"name", "A"}}}, {"Assets/Parts/B.prefab", {{"name", "B"}}}});
        package.AddBundle("texts", {{"Assets/Parts/T.txt", "text"}});
        Open();
        pack = AssetBundleMgr::AssetRequestPack::LoadAsync({"Assets/Parts/A.prefab", "Assets/Parts/B.prefab", "Assets/Parts/T.txt"});
        set.AddRequest(pack);
        ASSERT_TRUE(FramesUntil([&] { return pack->IsDone(); }, 200));
    }
    void TearDown() override {
        set.Clear();
        RequestsTest::TearDown();
    }
    int Refs(const char* key) { return pack->Get(key, false)->refCount(); }
    AssetBundleMgr::AssetRequestPack* pack = nullptr;
    AssetBundleMgr::AssetRequestPackSet set;
};

TEST_F(SectionAssetGetterTest, AFailedSetupGivesBackEveryUseItTook) {
    const int a = Refs("Assets/Parts/A.prefab"), b = Refs("Assets/Parts/B.prefab"), t = Refs("Assets/Parts/T.txt");
    SectionAssetGetter getter;
    getter.Setup(42, &set);
    EXPECT_NE(getter.GetAsset("Assets/Parts/A.prefab"), nullptr);
    EXPECT_NE(getter.GetAsset("Assets/Parts/B.prefab"), nullptr);
    EXPECT_EQ(getter.GetAsset("Assets/Parts/T.txt"), nullptr);  // not a template: its use goes back at once
    EXPECT_EQ(getter.GetAsset("Assets/Parts/None.prefab"), nullptr);
    EXPECT_TRUE(log_.Contains("[SettingFnAttachment] 42 Instantiate Nil Assets/Parts/None.prefab assetRequest == null"));
    EXPECT_EQ(getter.UseCount(), 2u);
    EXPECT_EQ(Refs("Assets/Parts/A.prefab"), a + 1);
    EXPECT_EQ(Refs("Assets/Parts/T.txt"), t);
    getter.ReleaseAssetRequestPackSet();
    EXPECT_EQ(Refs("Assets/Parts/A.prefab"), a);
    EXPECT_EQ(Refs("Assets/Parts/B.prefab"), b);
    EXPECT_EQ(pack->UseCount("Assets/Parts/A.prefab"), 0);
}

TEST_F(SectionAssetGetterTest, ASuccessfulSetupHandsItsUsesOverAndStartsAfresh) {
    const int a = Refs("Assets/Parts/A.prefab");
    SectionAssetGetter getter;
    getter.Setup(7, &set);
    ASSERT_NE(getter.GetAsset("Assets/Parts/A.prefab"), nullptr);
    std::vector<AssetBundleMgr::AssetRequestHandle*> held = getter.TakeRequests();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(getter.UseCount(), 0u);
    getter.ReleaseAssetRequestPackSet();  // nothing of the held list goes back twice
    EXPECT_EQ(Refs("Assets/Parts/A.prefab"), a + 1);
    // The next setup takes a fresh list; the held one stays the attachment's.
    getter.Setup(8, &set);
    ASSERT_NE(getter.GetAsset("Assets/Parts/A.prefab"), nullptr);
    EXPECT_EQ(Refs("Assets/Parts/A.prefab"), a + 2);
    getter.ReleaseAssetRequestPackSet();
    for (auto*& h : held) AssetBundleMgr::AssetRequestHandle::Release(h);
    EXPECT_EQ(Refs("Assets/Parts/A.prefab"), a);
}

}  // namespace section_asset_getter_test
}  // namespace
}  // namespace storyworld
