// The content classes the scripts call, through Lua over a real package: the
// load-by-key adapter's reads and atlas sprites, the bundle folders, the
// script containers' list and the descriptor lookups, native text by address.

#include "startup/boot/content_bindings.h"

#include <gtest/gtest.h>

#include <tuple>

#include "content/bundles/asset_bundle_utility.h"
#include "content/requests/lua_res_manager.h"
#include "content/requests/testing/requests_fixture.h"
#include "services/lua/binding/lua_binding.h"

namespace {
namespace content_bindings_test {

class ContentBindingsTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        AssetBundleMgr::ProtoResManager::Instance()->ReleaseBinaryBundle();  // whatever an earlier boot read
        package.AddBundle("texts", {{"Assets/T/hello.txt", "hello"}});
        package.AddBundle("icons", std::vector<std::tuple<std::string, std::string, std::string>>{
                                       {"Assets/UI/Icons.spriteatlas", "spriteatlas", "atlas"},
                                       {"Assets/UI/Icons.spriteatlas#coin", "sprite", "coin"}});
        package.AddRaw("Assets/R/data.bin", "bytes");
        Open();
        Lua::Class<engine::Object>(env_, "Object");
        InstallContentBindings(env_);
    }
    Lua::Env env_;
};

TEST_F(ContentBindingsTest, ScriptsReadContentByKeyAndReachTheContainersAndFolders) {
    const auto before = AssetBundleMgr::LuaResManager::Instance()->mergeFileList;
    env_.DoString(R"(
        local L = CS.BundleAssetLoader
        text = L.LoadTextSync("Assets/T/hello.txt")
        missing = L.LoadTextSync("Assets/T/none.txt")
        bytes = L.LoadBytesSync("Assets/R/data.bin")
        exists = L.IsAssetExist("Assets/T/hello.txt")
        L.LoadAtlasSpriteSync("Assets/UI/Icons.spriteatlas", "coin", function(sprite, request)
            gotSprite = sprite ~= nil
            atlasPath = request.path
            L.UnloadAtlasSprite(request)
        end)
        L.LoadBytesAsync("Assets/R/data.bin", function(b) later = b end)
        folder = CS.AssetBundleUtility.LocalAssetBundlePath
        versionFile = CS.AssetBundleUtility.VersionFileName
        local R = CS.LuaResManager.Instance
        firstList = R.mergeFileList[1]
        R.mergeFileList = { "LuaBundle_Extra_BundleText_Merge.bytes" }
        noSchema = CS.ProtoResManager.Instance:GetProtoFileData("core.pb") == nil
        luaPath = CS.ResourceMgr.LuaPath("Common.Lua.Main.lua")
        noText = CS.AddressableManager.LoadNativeText("Assets/None.txt", true) == nil
        CS.AddressableManager.LoadNativeBinaryAssetAsync("", function(bytes, error) nativeError = error end)
    )");
    ASSERT_TRUE(FramesUntil([&] {
        return env_.Global().TryGet<std::string>("later").has_value() &&
               env_.Global().TryGet<std::string>("nativeError").has_value();
    }));
    auto g = env_.Global();
    EXPECT_EQ(g.Get<std::string>("text"), "hello");
    EXPECT_EQ(g.Get<std::string>("missing"), "");
    EXPECT_EQ(g.Get<std::string>("bytes"), "bytes");
    EXPECT_EQ(g.Get<std::string>("later"), "bytes");
    EXPECT_TRUE(g.Get<bool>("exists"));
    EXPECT_TRUE(g.Get<bool>("gotSprite"));
    EXPECT_EQ(g.Get<std::string>("atlasPath"), "Assets/UI/Icons.spriteatlas");
    EXPECT_EQ(g.Get<std::string>("folder"), AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath());
    EXPECT_EQ(g.Get<std::string>("versionFile"), AssetBundleMgr::AssetBundleUtility::VersionFileName());
    EXPECT_EQ(g.Get<std::string>("firstList"), "LuaBundle_Activity_BundleText_Merge.bytes");
    EXPECT_EQ(AssetBundleMgr::LuaResManager::Instance()->mergeFileList,
              std::vector<std::string>{"LuaBundle_Extra_BundleText_Merge.bytes"});
    EXPECT_TRUE(g.Get<bool>("noSchema"));
    EXPECT_EQ(g.Get<std::string>("luaPath"), "common/lua/main");
    EXPECT_TRUE(g.Get<bool>("noText"));
    EXPECT_EQ(g.Get<std::string>("nativeError"), "Load NativeBinaryAsset failed, address can't be empty");
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 0u);  // every request went back
    AssetBundleMgr::LuaResManager::Instance()->mergeFileList = before;
}

}  // namespace content_bindings_test
}  // namespace
