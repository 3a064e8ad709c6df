/*
 * Tests the loader against a package put together by the fixture: what the caller gets, which
 * lines are logged and when bundles close again. SetUp declares the common bundles and raw files,
 * and tests that need others add them before calling Open. Results are read from the fixture's
 * log_, from the count of open bundles and from the statistics logger. Logging, hooks and
 * statistics are process-wide, so TearDown puts them back for the next test.
 */
#include "content/loading/bundle_asset_loader.h"

#include <gtest/gtest.h>

#include "content/formats/testing/relation_info_writer.h"
#include "content/requests/testing/requests_fixture.h"
#include "content/runtime/file_info_cache_manager.h"
#include "content/runtime/keyed_assets.h"
#include "engine/game_object.h"
#include "engine/frame_driver.h"
#include <tuple>
#include "engine/http_server.h"
#include "engine/web_request.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {
namespace {
namespace bundle_asset_loader_test {

class Adapter : public testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        // Streaming reads look in the fixture's download folder from here on instead of the
        // application's persistent data.
        BundleAssetLoader::SetLocalAssetBundlePath(download());
        package.AddBundle("texts", {{"Assets/T/a.txt", "alpha"}}).AddBundle("lost", {{"Assets/L/b.txt", "b"}});
        package.AddRaw("Assets/R/empty.bin", "").AddRaw("Assets/R/full.bin", "xyz");
    }
    void TearDown() override {
        ZBDebug::EnableLog = true;
        // Tests that call InstallPackageHooks leave handlers in static slots; uncleared, they
        // would go on reporting in later tests.
        engine::AssetPackage::onBundleError = nullptr;
        engine::AssetPackage::onAssetPassiveDownload = nullptr;
        engine::AssetPackage::onBundleLoad = nullptr;
        // The run-long logger starts the next test empty (its file goes to this test's folder).
        StatisticsLogger::EnableLog = true;
        Statistics().End();
        // Off again, because the statistics test starts by checking that nothing is kept until it
        // switches the logger on.
        StatisticsLogger::EnableLog = false;
        StatisticsLogger::SetWatcher(nullptr);
        Statistics().ClearCategory();
        engine::AssetPackage::SetPassiveDownloadAddress({});
        BundleAssetLoader::SetLocalAssetBundlePath({});
        RequestsTest::TearDown();
    }
    // Shows whether requests were really given back: a bundle stays open while a request holds it,
    // so 0 means that nothing was left behind.
    static size_t OpenBundles() { return engine::AssetBundle::GetAllLoadedAssetBundles().size(); }
};

TEST_F(Adapter, RawFilesOfLengthZeroFailAndAreLoggedEvenWithLoggingOff) {
    Open();
    ZBDebug::EnableLog = false;
    EXPECT_FALSE(BundleAssetLoader::LoadBytesSync("Assets/R/empty.bin"));
    // The key appears twice because it has no entry in the key table and so serves as its own
    // path. "Success,," is the result's name followed by an empty error.
    EXPECT_TRUE(log_.Contains("LoadBytesSync Assets/R/empty.bin:Assets/R/empty.bin Failed:Success,,rawAssetRequest.length == 0"));
    // Other failures stay quiet while logging is off, and log once it is on.
    log_.Clear();
    EXPECT_FALSE(BundleAssetLoader::LoadBytesSync("Assets/R/none.bin"));
    // The log had to be cleared first, since the line for the empty file also contains "Failed".
    EXPECT_FALSE(log_.Contains("Failed"));
    ZBDebug::EnableLog = true;
    EXPECT_FALSE(BundleAssetLoader::LoadBytesSync("Assets/R/none.bin"));
    EXPECT_TRUE(log_.Contains("LoadBytesSync Assets/R/none.bin:Assets/R/none.bin Failed:Failed,"));
    EXPECT_EQ(BundleAssetLoader::LoadBytesSync("Assets/R/full.bin").value_or(BundleAssetLoader::Bytes{}),
              (BundleAssetLoader::Bytes{'x', 'y', 'z'}));
    // An empty key never reaches the package.
    bool called = false;
    // The flag can be checked straight after the call because the synchronous load runs its
    // callback before returning, for an empty key too.
    EXPECT_FALSE(BundleAssetLoader::LoadAssetSync("", "", [&](engine::Object* a, const engine::AssetRequestPtr& r) {
        called = a == nullptr && r == nullptr;
    }));
    EXPECT_TRUE(called);
}

// An atlas's sprite by name with the atlas's request, which goes back with
// the sprite's; a sprite the atlas lacks gives nothing and an error line.
TEST_F(Adapter, AtlasSpritesLoadByNameAndGoBackWithTheirRequest) {
    package.AddBundle("icons", std::vector<std::tuple<std::string, std::string, std::string>>{
                                   {"Assets/UI/Icons.spriteatlas", "spriteatlas", "atlas"},
                                   {"Assets/UI/Icons.spriteatlas#coin", "sprite", "coin pixels"}});
    Open();
    engine::Object* sprite = nullptr;
    engine::AssetRequestPtr request;
    // The returned request is ignored here since the callback receives the same one.
    BundleAssetLoader::LoadAtlasSpriteSync("Assets/UI/Icons.spriteatlas", "coin",
                                           [&](engine::Object* s, const engine::AssetRequestPtr& r) {
                                               sprite = s;
                                               request = r;
                                           });
    auto* asset = dynamic_cast<engine::Asset*>(sprite);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text(), "coin pixels");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->path(), "Assets/UI/Icons.spriteatlas");
    // Atlas and sprite are assets of the single bundle "icons", so two requests keep just one
    // bundle open.
    EXPECT_EQ(OpenBundles(), 1u);
    // Releasing the atlas request alone would leave the sprite's request holding the bundle, and
    // the count would stay at 1.
    BundleAssetLoader::UnloadAtlasSprite(request);
    EXPECT_EQ(OpenBundles(), 0u);  // the atlas and its sprite went back together

    bool answered = false;
    auto later = BundleAssetLoader::LoadAtlasSpriteAsync("Assets/UI/Icons.spriteatlas", "gem",
                                                         [&](engine::Object* s, const engine::AssetRequestPtr& r) {
                                                             // The atlas loads although it has no "gem", so the
                                                             // callback gets a null sprite with a real request,
                                                             // and that request still has to go back.
                                                             answered = s == nullptr && r != nullptr;
                                                         });
    ASSERT_TRUE(FramesUntil([&] { return answered; }));
    EXPECT_TRUE(log_.Contains("LoadAtlasSprite Assets/UI/Icons.spriteatlas: no sprite gem"));
    // No sprite was parked for this request, so this covers the path that releases the atlas
    // alone.
    BundleAssetLoader::UnloadAtlasSprite(later);
}

// The on-demand download's report names the player, the level and the main task.
TEST_F(Adapter, ThePassiveDownloadLineNamesThePlayerTheLevelAndTheTask) {
    ZBDebug::EnableLog = true;
    // The three values come back in the expected line as userID=42, lvl=7 and taskID=9.
    BundleAssetLoader::passiveDownloadContext = [] { return BundleAssetLoader::PassiveDownloadContext{"42", 7, 9}; };
    // The handler is called directly, so no download takes place. No load is registered with the
    // analyzer either, which is why the line ends its list as "assets={}".
    BundleAssetLoader::OnAssetPassiveDownload(engine::PackageFile{"lost", std::string(32, 'a'), 1, false}, "/dl",
                                              "http://cdn/" + std::string(32, 'a'));
    // The provider is static and TearDown doesn't clear it, so the test has to do so itself.
    BundleAssetLoader::passiveDownloadContext = nullptr;
    EXPECT_TRUE(log_.Contains("DLC -- AssetPassiveDownload isRaw=False,name=lost,hash=" + std::string(32, 'a') +
                              ",size=1,downloadPath=/dl,url=http://cdn/" + std::string(32, 'a') +
                              ",assets={},userID=42,lvl=7,taskID=9"));
}

TEST_F(Adapter, TextReadsReleaseTheirRequests) {
    Open();
    EXPECT_EQ(BundleAssetLoader::LoadTextSync("Assets/T/a.txt"), "alpha");
    EXPECT_EQ(OpenBundles(), 0u);
    // A text that can't be found gives "", and the failed load must not leave a bundle open
    // either.
    EXPECT_EQ(BundleAssetLoader::LoadTextSync("Assets/T/missing.txt"), "");
    EXPECT_EQ(OpenBundles(), 0u);
    auto bytes = BundleAssetLoader::LoadTextAssetsSync("Assets/T/a.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "alpha");
    EXPECT_EQ(OpenBundles(), 0u);

    // The asynchronous load hands its request to the caller, who releases it.
    engine::AssetRequestPtr held;
    std::string text;
    auto returned = BundleAssetLoader::LoadAssetAsync("Assets/T/a.txt", "text",
                                                      [&](engine::Object* a, const engine::AssetRequestPtr& r) {
                                                          held = r;
                                                          if (auto* t = dynamic_cast<engine::Asset*>(a)) text = t->text();
                                                      });
    ASSERT_TRUE(FramesUntil([&] { return held != nullptr; }));
    EXPECT_EQ(held, returned);
    EXPECT_EQ(text, "alpha");
    // Dropping this pointer gives nothing back: the bundle stays open until Release is called
    // through the one still held.
    returned.reset();
    EXPECT_EQ(OpenBundles(), 1u);
    held->Release();
    EXPECT_EQ(OpenBundles(), 0u);
}

// Switched on, the load statistics time each bundle the package opens and
// each template instance the loader makes, under the current category.
TEST_F(Adapter, LoadStatisticsTimeBundleOpensAndTemplateInstancesOnlyWhenSwitchedOn) {
    package.AddBundle("heroes", std::vector<std::tuple<std::string, std::string, std::string>>{
                                    {"Assets/H/hero.prefab", engine::AssetBundle::kTemplateKind, R"({"name":"Hero"})"}});
    Open();
    // The Begin and End lines for bundles come from the onBundleLoad hook, so they need this call;
    // the instance lines come from the prefab adapter itself.
    BundleAssetLoader::InstallPackageHooks();
    // Gives each line a fixed ending, so that the whole log can be compared exactly.
    StatisticsLogger::SetWatcher([](const std::string& line) { return line + " |t"; });
    auto load = [](bool instance) {
        engine::GameObject* got = nullptr;
        auto request = BundleAssetLoader::LoadPrefabSync(
            "Assets/H/hero.prefab", [&](engine::Object* o, const engine::AssetRequestPtr&) { got = dynamic_cast<engine::GameObject*>(o); },
            instance);
        EXPECT_NE(got, nullptr);
        // Closes the bundle after each load, which makes the next load open it again and log its
        // Begin and End once more.
        if (request) request->Release();
    };
    load(true);
    EXPECT_TRUE(Statistics().logs().empty());  // off: nothing is kept

    StatisticsLogger::EnableLog = true;
    Statistics().SetCategory(1008);
    load(true);
    load(false);  // the template itself: no instance lines
    // The hook reports the bundle by its local file path, so the expected lines take that path
    // from the package.
    const std::string bundle = engine::AssetPackage::LocalPath(*engine::AssetPackage::Bundle("heroes"));
    // Six lines in order: the first load logs two for the bundle and two for the instance, the
    // second only two for the bundle. The load made while the logger was off left nothing.
    EXPECT_EQ(Statistics().logs(),
              (std::vector<std::string>{"1008: Begin load bundle " + bundle + " |t", "1008: End load bundle " + bundle + " |t",
                                        "1008: Prefab Instantiate xAssetLoader.LoadPrefabSync begin assetName: Assets/H/hero.prefab |t",
                                        "1008: Prefab Instantiate xAssetLoader.LoadPrefabSync end assetName: Assets/H/hero.prefab |t",
                                        "1008: Begin load bundle " + bundle + " |t", "1008: End load bundle " + bundle + " |t"}));
}

TEST_F(Adapter, StreamingReadsPreferTheDownloadFolder) {
    Open();
    auto write = [](const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    };
    write(std::filesystem::path(engine::Application::streamingAssetsPath()) / "cfg/sub/f.txt", "packaged");
    // The backslash becomes a slash, so this finds the file written above as "cfg/sub/f.txt".
    EXPECT_EQ(BundleAssetLoader::LoadStreamingStrSync("f.txt", "cfg\\sub").Result(), "packaged");
    // Written directly into the download folder without "cfg/sub", since downloaded files are
    // looked up by name alone. The same call then returns this copy although the packaged one is
    // still there.
    write(std::filesystem::path(download()) / "f.txt", "downloaded");
    EXPECT_EQ(BundleAssetLoader::LoadStreamingStrSync("f.txt", "cfg\\sub").Result(), "downloaded");
    // Refused although "cfg/../f.txt" would stay inside the packaged folder, because the file name
    // is checked by itself as well.
    EXPECT_FALSE(BundleAssetLoader::LoadStreamingBytesSync("../f.txt", "cfg").Result());
    EXPECT_EQ(BundleAssetLoader::LoadStreamingStrSync("none.txt", "cfg").Result(), "");
}

TEST_F(Adapter, ABundleThatDoesNotOpenIsReportedThroughThePackageHook) {
    Open({"lost"});
    BundleAssetLoader::InstallPackageHooks();
    auto request = BundleAssetLoader::LoadAssetSync("Assets/L/b.txt", "", nullptr);
    // A failed load still hands back a request, which carries the failure and has to be released.
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->succeeded());
    EXPECT_TRUE(log_.Contains("XAssetLoadError:"));
    request->Release();
    // A path no bundle holds is a plain failed load, not a bundle error.
    log_.Clear();
    auto none = BundleAssetLoader::LoadAssetSync("Assets/none.txt", "", nullptr);
    EXPECT_FALSE(log_.Contains("XAssetLoadError:"));
    if (none) none->Release();

    // Fetched on demand, the bundle is reported with its download folder and address.
    engine::HttpServer server;
    const auto& lost = package.file("lost");
    // The file is served under its hash, so the address expected in the report is the server's
    // base followed by that hash.
    server.Serve("/" + lost.md5, {200, lost.bytes});
    engine::AssetPackage::SetPassiveDownloadAddress(server.base());
    log_.Clear();
    // Goes to the package directly: the hook belongs to the package and fires without the loader's
    // help.
    auto fetched = engine::AssetPackage::LoadAssetAsync("Assets/L/b.txt");
    // Each round waits for web requests and then runs a frame to move the load on. The limit of
    // 200 rounds makes a download that never ends fail the check below instead of hanging the
    // test.
    for (int i = 0; i < 200 && !fetched->isDone(); ++i) {
        engine::WebRequest::WaitForCompletions(0.05);
        engine::FrameDriver::RunFrame(0.016f);
    }
    EXPECT_TRUE(fetched->succeeded()) << fetched->error();
    // The expected text stops at "assets={", so the contents of that list are left unchecked.
    EXPECT_TRUE(log_.Contains("DLC -- AssetPassiveDownload isRaw=False,name=lost,hash=" + lost.md5 + ",size=" +
                              std::to_string(lost.bytes.size()) + ",downloadPath=" + download() +
                              ",url=" + server.base() + lost.md5 + ",assets={"));
    fetched->Release();
}

TEST_F(Adapter, TypedNativeBinariesReadOnlyAllowListedClasses) {
    auto bytes = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    package.AddRaw("Assets/N/rel.bytes", bytes(testing::RelationInfoBytes({{"k", "f", "p"}})));
    package.AddRaw("Assets/N/other.bytes", bytes(testing::RelationInfoBytes({{"k", "f", "p"}}, "System.Diagnostics.Process")));
    Open();
    // Both files hold the same single entry and differ only in the class name written into the
    // second, so its rejection comes down to that name.
    auto good = KeyedAssets::LoadNativeBinaryAssetAsync<NrbfRelationInfo>("Assets/N/rel.bytes").Result();
    ASSERT_TRUE(good.Succeeded()) << good.Error;
    ASSERT_EQ(good.Result.RelationFiles.size(), 1u);
    EXPECT_EQ(good.Result.RelationFiles[0].relationPath, "p");

    auto other = KeyedAssets::LoadNativeBinaryAssetAsync<NrbfRelationInfo>("Assets/N/other.bytes").Result();
    EXPECT_FALSE(other.Succeeded());
    // The error has to name the address, so that a failed load can be traced to its file.
    EXPECT_NE(other.Error.find("Load NativeBinaryAsset: Assets/N/other.bytes"), std::string::npos) << other.Error;
    // An empty address has a message of its own, unlike the missing file below, for which only the
    // failure is checked.
    EXPECT_EQ(KeyedAssets::LoadNativeBinaryAssetAsync("").Result().Error,
              "Load NativeBinaryAsset failed, address can't be empty");
    EXPECT_FALSE(KeyedAssets::LoadNativeBinaryAssetAsync("Assets/N/none.bytes").Result().Succeeded());
}

}  // namespace bundle_asset_loader_test
}  // namespace
}  // namespace AssetBundleMgr
