#include "content/bundles/asset_bundle_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "content/bundles/testing/loader_fixture.h"
#include "engine/android_java.h"
#include "engine/game_object.h"

namespace AssetBundleMgr {
namespace {
namespace asset_bundle_loader_test {

using namespace AssetBundleMgr::testing;
using ABL = AssetBundleLoader;

class FrontTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        AddBoth();
        LoadAssetMgr::AB_MODE = true;
    }
};

TEST_F(FrontTest, TypedLoadsAnswerWithTheAssetAndTheRequestId) {
    std::vector<std::pair<engine::Object*, int>> got;
    auto cb = [&](engine::Object* o, int id) { got.emplace_back(o, id); };
    const int prefab = ABL::LoadPrefabSync(nullptr, kHero, cb, true);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, prefab);
    EXPECT_NE(dynamic_cast<engine::GameObject*>(got[0].first), nullptr);

    // Atlas: the sprite inside; a missing sprite answers (none, -1) in both forms.
    ABL::LoadAtlasSync(nullptr, kAtlas, "ok", cb);
    EXPECT_NE(got.back().first, nullptr);
    ABL::LoadAtlasSync(nullptr, kAtlas, "nope", cb);
    EXPECT_EQ(got.back(), std::make_pair(static_cast<engine::Object*>(nullptr), -1));
    const int async = ABL::LoadAtlasAsync(nullptr, kAtlas, "nope", cb);
    EXPECT_GT(async, 0);
    ASSERT_TRUE(RunUntil([&] { return got.size() == 4; }));
    EXPECT_EQ(got.back().second, -1);
    // No atlas under the name: the read itself answers (none, 0).
    ABL::LoadAtlasAsync(nullptr, kTex, "ok", cb);
    ASSERT_TRUE(RunUntil([&] { return got.size() == 5; }));
    EXPECT_EQ(got.back(), std::make_pair(static_cast<engine::Object*>(nullptr), 0));

    // Mixed kinds: an array of the same length with nulls elsewhere.
    std::vector<engine::Object*> typed;
    ABL::LoadAssetArraySync(nullptr, "10", "text", [&](const std::vector<engine::Object*>* all) { typed = *all; });
    EXPECT_EQ(typed.size(), 8u);
    EXPECT_EQ(std::count(typed.begin(), typed.end(), nullptr), 7);

    // Outside bundle mode: 0 and no callback, the loader still there.
    LoadAssetMgr::AB_MODE = false;
    const size_t before = got.size();
    EXPECT_EQ(ABL::LoadPrefabAsync(nullptr, kHero, cb, false), 0);
    EXPECT_EQ(ABL::LoadSpriteSync(nullptr, kHero, cb), 0);
    EXPECT_EQ(got.size(), before);
}

TEST_F(FrontTest, ByteReadsPreferTheDownloadAndRefuseEscapingNames) {
    const std::string local = AssetBundleUtility::LocalAssetBundlePath();
    std::ofstream(local + "/empty.bin").flush();
    std::ofstream(local + "/data.bin") << "downloaded";
    using engine::android::JavaBridge;
    JavaBridge::Reset();
    std::vector<std::string> asked;
    JavaBridge::Script(JavaBridge::kActivityClass, "getAssetData", [&](const engine::android::JavaCall& c) {
        asked.push_back(std::get<std::string>(c.args.at(0)));
        return engine::android::JavaValue(engine::android::JavaBytes{'p'});
    });
    EXPECT_EQ(ABL::LoadStreamingBytesSync("data.bin", "sub"), (std::vector<uint8_t>{'d', 'o', 'w', 'n', 'l', 'o', 'a', 'd', 'e', 'd'}));
    EXPECT_EQ(ABL::LoadStreamingBytesSync("empty.bin", "sub"), std::vector<uint8_t>{});
    EXPECT_EQ(ABL::LoadStreamingBytesSync("other.bin", "sub"), std::vector<uint8_t>{'p'});
    EXPECT_EQ(asked, std::vector<std::string>{"sub/other.bin"});
    for (const char* bad : {"../x", "a/../../x", "/etc/passwd", "a\\b", "..", "C:x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ABL::LoadStreamingBytesSync(bad, "sub"));
        EXPECT_FALSE(ABL::LoadAllBytesAsync(bad));
    }
    EXPECT_EQ(asked.size(), 1u);
    JavaBridge::Reset();

    // A bundle's file by its row; an unknown bundle or one in a pack gives none.
    auto bytes = ABL::LoadAllBytesAsync("20.bundle");
    ASSERT_TRUE(bytes);
    std::ifstream file(table_["20"].resFullPath, std::ios::binary);
    EXPECT_EQ(*bytes, std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    EXPECT_FALSE(ABL::LoadAllBytesAsync("999"));
    table_["20"].resPathType = RES_PATH_TYPE::PAD;
    EXPECT_FALSE(ABL::LoadAllBytesAsync("20"));
    EXPECT_EQ(ABL::LoadMergeBytesAsync("20"), nullptr);
}

TEST_F(FrontTest, BundlesLifeReferencesAndUnloads) {
    engine::AssetBundlePtr upper, lower;
    ABL::LoadBundle(nullptr, "10", [&](const engine::AssetBundlePtr& b) { lower = b; }, true);
    ABL::PreReadBundle(nullptr, "10", [&](const engine::AssetBundlePtr& b) { upper = b; }, true, false);
    ASSERT_TRUE(lower);
    EXPECT_EQ(upper, lower);
    auto* holder = engine::GameObject::Create("holder");
    ABL::LoadPrefabSync(nullptr, kHero, [](engine::Object*, int) {}, false);
    ABL::AddLifeRef(LifeRef(holder), kHero);
    EXPECT_TRUE(Item("20")->Check());
    ABL::UnloadBundleOnly("10", true);
    EXPECT_EQ(Item("10")->State, RES_ITEM_STATE::UNLOADED);
    engine::Object::DestroyImmediate(holder);
    Item("20")->Check();
    ABL::UnloadUnUseResources();
    EXPECT_EQ(Item("20")->State, RES_ITEM_STATE::UNLOADED);
}

}  // namespace asset_bundle_loader_test
}  // namespace
}  // namespace AssetBundleMgr
