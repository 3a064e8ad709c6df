/*
 * Runs bundle loading from end to end against real files in a scratch folder. The fixture writes a
 * module list, a catalog and one bundle there but starts nothing, so a test first changes its
 * inputs, then starts KeyedAssets, and then asks the resource manager for locations by key. Checks
 * look at the handle's result or error, at the captured log and at the number of open bundles,
 * which shows whether releases reached the bundle. The data root, settings, cache, frame driver
 * and Java bridge are process-wide, so SetUp and TearDown both reset such state, and asynchronous
 * requests move on when a test runs frames.
 */
#include "content/runtime/ab_provider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "content/runtime/ab_caching.h"
#include "content/runtime/ab_profile.h"
#include "content/runtime/io_tool.h"
#include "content/runtime/keyed_assets.h"
#include "content/formats/native_binary_provider.h"
#include "engine/android_java.h"
#include "engine/application.h"
#include "engine/async_read.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/sprite_atlas.h"
#include "content/bundles/asset_operator_reference.h"
#include "engine/testing/bundle_writer.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace ab_provider_test {

using nlohmann::json;
// These two texts go both into the module list's relative paths and into the names of the files
// written to disk. The two places must agree, or Start looks for a catalog or module file that
// does not exist.
const std::string kMd5A(32, 'a');
const std::string kMd5C(32, 'c');

// One file entry of the module list. The size of 10 and the md5 "m" are the same whatever the file
// holds; the relative path is what tells entries apart.
json Bundle(const std::string& rel) { return {{"fileInfo", {{"size", 10}, {"relativePath", rel}, {"md5", "m"}}}}; }

// A root folder with a module list, one catalog part and one bundle of the
// module M1, packaged under the build data path.
class KeyedStart : public engine::testing::ScratchFolderTest {
protected:
    KeyedStart() : ScratchFolderTest("keyed_start_") {}
    // Prepares the files and the registered bundle list but does not start the system. The data
    // root is set before IOTool takes its persistent path, and the channel and main catalog are
    // set before the root folder is asked for. A failed ASSERT in here keeps the test body from
    // running.
    void SetUp() override {
        ScratchFolderTest::SetUp();
        engine::FrameDriver::Reset();
        previousRoot_ = engine::Application::dataRoot();
        engine::Application::SetDataRoot(dir_.string());
        IOTool::Initialize(engine::Application::persistentDataPath());
        KeyedAssets::Stop();
        KeyedAssets::ContentSettings() = {};
        KeyedAssets::ContentSettings().Channel = "android";
        KeyedAssets::ContentSettings().MainCatalog = "default";
        KeyedAssets::ClearLocationCache();
        AbCaching::Default().Clear();
        root_ = AbProfile::GetRootFolder();

        // The unnamed catalog holds the file that maps modules to catalogs, and "default" holds
        // the first pack's catalog file and M1's two bundles. Relative paths are below the
        // catalog's own folder: "m1/a.bundle" of "default" on channel "android" is the file
        // android/default/m1/a.bundle. The list also names m1/r.bundle, which is not written here,
        // so r counts as not on the device until a test supplies it.
        const json doc = {{"channel", "android"},
                          {"version", "1.0"},
                          {"catalogs",
                           {{{"catalogName", ""},
                             {"modules", {{{"moduleName", "FirstPack"}, {"bundles", {Bundle("modules_" + kMd5C + ".json")}}}}}},
                            {{"catalogName", "default"},
                             {"modules",
                              {{{"moduleName", "FirstPack"}, {"bundles", {Bundle("catalog_home_" + kMd5A + ".json")}}},
                               {{"moduleName", "M1"}, {"bundles", {Bundle("m1/a.bundle"), Bundle("m1/r.bundle")}}}}}}}}};
        // The list goes through the real parser as bytes instead of being built as an object, so
        // its shape has to stay one that LoadBundleInfos accepts.
        const std::string text = doc.dump();
        auto infos = KeyedAssets::LoadBundleInfos(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), false);
        ASSERT_TRUE(infos.Succeeded()) << infos.Error;
        ASSERT_TRUE(KeyedAssets::SetBundleInfos(root_, infos.Result));

        Write(KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "modules_" + kMd5C + ".json"),
              json({{"modules", {{{"moduleName", "M1"}, {"catalogName", "default"}}}}}).dump());
        // The part after the host and port is android/default/m1/r.bundle, the same relative path
        // under which the tests later put the downloaded copy in the cache. Tests that need this
        // bundle set DownloadPrefix to the part before it.
        const std::string remote = "https://127.0.0.1:9/android/default/m1/r.bundle";
        // Each location serves a certain case. bundleGone points to a file that is neither written
        // nor listed, lonely depends on an asset instead of a bundle, unsized carries a Size of 0,
        // and tablesThenA names a native binary ahead of the bundle so that the order of
        // dependencies matters. BuildDataPath in braces is a token replaced when the location is
        // used, which lets the same catalog serve another build data path.
        Write(CatalogPath(),
              json({{"locatorId", "home"},
                    {"locations",
                     {{{"key", "bundleA"}, {"internalId", "{BuildDataPath}/android/default/m1/a.bundle"}, {"provider", "AbProvider"},
                       {"data", {{"BundleName", "m1/a"}, {"BundleSize", 10}}}},
                      {{"key", "bundleR"}, {"internalId", remote}, {"provider", "AbProvider"},
                       {"data", {{"BundleName", "m1/r"}, {"BundleSize", 4096}}}},
                      {{"key", "uiAtlas"}, {"internalId", "Assets/ui.spriteatlas"}, {"provider", "AbAssetProvider"}, {"dependencies", {"bundleA"}}},
                      {{"key", "bundleGone"}, {"internalId", "{BuildDataPath}/android/default/m1/gone.bundle"}, {"provider", "AbProvider"}},
                      {{"key", "a.txt"}, {"internalId", "Assets/a.txt"}, {"provider", "AbAssetProvider"}, {"dependencies", {"bundleA"}}},
                      {{"key", "icons"}, {"internalId", "Assets/icons"}, {"provider", "AbAssetProvider"}, {"dependencies", {"bundleA"}}},
                      {{"key", "level"}, {"internalId", "Assets/Scenes/Level"}, {"provider", "AbSceneProvider"}, {"dependencies", {"bundleA"}}},
                      {{"key", "lonely"}, {"internalId", "Assets/Scenes/Level"}, {"provider", "AbSceneProvider"}, {"dependencies", {"a.txt"}}},
                      {{"key", "r.txt"}, {"internalId", "Assets/r.txt"}, {"provider", "AbAssetProvider"}, {"dependencies", {"bundleR"}}},
                      {{"key", "tables"}, {"internalId", "{BuildDataPath}/android/default/m1/tables.bin"}, {"provider", "NativeBinaryProvider"},
                       {"data", {{"Size", 9}, {"isBundle", false}, {"GroupName", "m1"}, {"Md5", ""}}}},
                      {{"key", "unsized"}, {"internalId", "{BuildDataPath}/android/default/m1/unsized.bin"}, {"provider", "NativeBinaryProvider"},
                       {"data", {{"Size", 0}}}},
                      {{"key", "tablesThenA"}, {"internalId", "Assets/icons/z"}, {"provider", "AbAssetProvider"}, {"dependencies", {"tables", "bundleA"}}}}}})
                  .dump());
        WriteBundle("a", KeyedAssets::BuildDataPath() + "/android/default/m1/a.bundle");
    }
    // The custom build path and the Java script are dropped first, then the system stops before
    // the caches and frame driver are cleared. The data root goes back to the value SetUp saved,
    // so later tests in the process do not point into this scratch folder.
    void TearDown() override {
        KeyedAssets::CustomBuildDataPath.clear();
        engine::android::JavaBridge::Reset();
        KeyedAssets::Stop();
        KeyedAssets::ClearLocationCache();
        AbCaching::Default().Clear();
        engine::FrameDriver::Reset();
        engine::Application::SetDataRoot(previousRoot_);
        ScratchFolderTest::TearDown();
    }
    static void WriteBundle(const std::string& name, const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        BundleFile(name).WriteFile(path);
    }
    // The name shows up in the text of r.txt, "from a" or "from downloaded", which tells a test
    // which file was opened. Below icons, x and y are sprites and z is a text, so a request for
    // sprites must find two of the three and must not find z.
    static engine::testing::BundleWriter BundleFile(const std::string& name) {
        engine::testing::BundleWriter b(name);
        b.AddBytes("Assets/a.txt", "text", "alpha");
        b.AddBytes("Assets/r.txt", "text", "from " + name);
        b.AddBytes("Assets/icons/x", "sprite", "X");
        b.AddBytes("Assets/icons/y", "sprite", "Y");
        b.AddBytes("Assets/icons/z", "text", "Z");
        b.AddBytes("Assets/ui.spriteatlas", "spriteatlas", "atlas");
        return b;
    }
    static std::string CatalogPath() {
        return KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "default/catalog_home_" + kMd5A + ".json");
    }
    // Binary mode keeps line ends as given on every platform. The stream is a temporary that
    // closes at the end of the statement, so the full text is on disk before the caller goes on.
    static void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Looks the key up in the loaded catalogs, so the system must have started. An empty type
    // leaves the kind to the provider's default. The caller owns one use of the returned handle
    // and gives it back with Release; until then the bundles it depends on stay open.
    engine::ProvideHandlePtr Provide(const std::string& key, const std::string& type = {},
                                     engine::LoadingSyncMode sync = engine::LoadingSyncMode::SYNC) {
        auto& rm = engine::ResourceManager::Instance();
        return rm.ProvideResource(rm.Locate(key), type, sync);
    }
    // Expects a result that holds an engine object pointer; any other content, such as that of a
    // failed request, makes the cast throw. Tests therefore check succeeded() first. An object
    // that is not an Asset gives an empty text.
    static std::string Text(const engine::ProvideHandlePtr& h) {
        auto* asset = dynamic_cast<engine::Asset*>(std::any_cast<engine::Object*>(h->result()));
        return asset ? asset->text() : std::string();
    }
    std::string previousRoot_;
    std::string root_;
    engine::ScopedLogCapture log_;
};

TEST_F(KeyedStart, StartLoadsTheFirstPackAndAssetsLoadThroughTheirBundles) {
    // No frame has run, so the completed state shows that this start finishes within the call.
    auto started = KeyedAssets::StartAsync(false, false);
    ASSERT_TRUE(started.IsCompleted());
    ASSERT_TRUE(started.Result().Succeeded()) << started.Result().Error;
    EXPECT_TRUE(KeyedAssets::HasModule("M1"));
    // The map goes from the catalog's path, with its catalog folder in front, to the locatorId
    // read from inside the file, not to a name made from the path.
    EXPECT_EQ(KeyedAssets::CatalogToLocatorId().at("default/catalog_home_" + kMd5A + ".json"), "home");
    EXPECT_EQ(KeyedAssets::CatalogToRootFolder().at("default"), root_);

    // A packaged bundle's record has no address: a file in the cache folder is not its copy.
    Write(IOTool::GetCachedPath({root_, "android/default/m1/a.bundle"}), "not a bundle");
    auto text = Provide("a.txt");
    ASSERT_TRUE(text->succeeded()) << text->error();
    EXPECT_EQ(Text(text), "alpha");
    EXPECT_EQ(AbCaching::Default().OpenBundleCount(), 1u);

    // Sub-assets: one by name, all of a kind, and a name that is not there.
    auto& rm = engine::ResourceManager::Instance();
    // The location is copied before its id changes, because Locate returns the shared one that
    // later requests use too. "Assets/icons[y]" splits into the main key "Assets/icons" and the
    // sub-key "y".
    auto sub = rm.ProvideResource([&] {
        auto l = std::make_shared<engine::ResourceLocation>(*rm.Locate("icons"));
        l->InternalId = "Assets/icons[y]";
        return l;
    }(), "sprite", engine::LoadingSyncMode::SYNC);
    ASSERT_TRUE(sub->succeeded()) << sub->error();
    EXPECT_EQ(Text(sub), "Y");
    // The brackets ask for an array of the kind: x and y match, z is a text and is left out, which
    // gives 2.
    auto all = Provide("icons", "sprite[]");
    ASSERT_TRUE(all->succeeded()) << all->error();
    EXPECT_EQ(std::any_cast<std::vector<engine::Object*>>(all->result()).size(), 2u);
    // z does exist in the bundle, but as a text, so a request for a sprite of that name finds
    // nothing. The kind takes part in the lookup as well as the name.
    auto missing = rm.ProvideResource([&] {
        auto l = std::make_shared<engine::ResourceLocation>(*rm.Locate("icons"));
        l->InternalId = "Assets/icons[z]";
        return l;
    }(), "sprite", engine::LoadingSyncMode::SYNC);
    EXPECT_FALSE(missing->succeeded());
    EXPECT_NE(missing->error().find("Unable to load asset of type sprite from location Assets/icons[z]."),
              std::string::npos);

    // The failed request is released like the others. It had its bundle dependency open too, so
    // the count of open bundles reaches zero after all four are given back.
    for (const auto& h : {text, sub, all, missing}) rm.Release(h);
    EXPECT_EQ(AbCaching::Default().OpenBundleCount(), 0u);  // the last user closed the bundle
}

TEST_F(KeyedStart, AsynchronousRequestsWaitInTheQueueUntilFramesRun) {
    ASSERT_TRUE(KeyedAssets::Start(false, false).Succeeded());
    ASSERT_NE(LoadingQueueManager::instance, nullptr);
    // The handle must still be open right after the call, since queued work advances with frames.
    // The limit of six frames turns a stuck request into a failed check instead of an endless
    // loop.
    auto text = Provide("a.txt", {}, engine::LoadingSyncMode::ASYNC);
    EXPECT_FALSE(text->isDone);
    for (int i = 0; i < 6 && !text->isDone; ++i) engine::FrameDriver::RunFrame(0.02f);
    ASSERT_TRUE(text->succeeded()) << text->error();
    EXPECT_EQ(Text(text), "alpha");
    engine::ResourceManager::Instance().Release(text);
}

// Native binary locations go to their own provider, which the frames poll;
// the block lives until the handle's last release.
TEST_F(KeyedStart, NativeBinaryLocationsReadIntoABlockThatTheLastReleaseFrees) {
    ASSERT_TRUE(KeyedAssets::Start(false, false).Succeeded());
    const std::string tablesId = KeyedAssets::BuildDataPath() + "/android/default/m1/tables.bin";
    const std::string unsizedId = KeyedAssets::BuildDataPath() + "/android/default/m1/unsized.bin";
    // The bytes by key read the same locations, without a download.
    KeyedAssets::Bytes bytes;
    std::string error;
    // The file is not written yet, so the read fails. The check stops after the path and root
    // folder because more detail follows in the message.
    EXPECT_FALSE(KeyedAssets::TryLoadNativeBinary("tables", bytes, error));
    EXPECT_TRUE(error.starts_with("Load " + tablesId + " failed! " + root_ + ", ")) << error;
    // The file of this location is missing as well, but the error is about its options: data with
    // a Size of 0 does not count as native binary options.
    EXPECT_FALSE(KeyedAssets::TryLoadNativeBinary("unsized", bytes, error));
    EXPECT_EQ(error, "Load " + unsizedId + " failed, invalid type: NativeBinaryOptions");
    // The text has nine bytes, the same as the Size of 9 in the catalog.
    Write(tablesId, "packaged!");
    ASSERT_TRUE(KeyedAssets::TryLoadNativeBinary("tables", bytes, error)) << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "packaged!");
    EXPECT_TRUE(log_.Contains("KeyedAssets - TryLoadNativeBinary: " + tablesId));

    auto& rm = engine::ResourceManager::Instance();
    auto tables = Provide("tables", {}, engine::LoadingSyncMode::ASYNC);
    // The read runs outside the frames. WaitIdle lets it end, and the next frame notices that it
    // has; without the wait the fifty frames could pass before the bytes arrive.
    for (int i = 0; i < 50 && !tables->isDone; ++i) {
        engine::AsyncReadManager::WaitIdle();
        engine::FrameDriver::RunFrame(0.02f);
    }
    ASSERT_TRUE(tables->succeeded()) << tables->error();
    // The test keeps its own share of the asset, so the object can still be asked after the handle
    // is released. The block is a plain copy of the pointer and must not be read after that point.
    auto asset = std::any_cast<std::shared_ptr<NativeBinaryAsset>>(tables->result());
    const config::NativeBinary block = asset->GetNativeBinary();
    ASSERT_NE(block.m_Buffer, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.m_Buffer), static_cast<size_t>(block.m_Size)), "packaged!");
    rm.Release(tables);
    EXPECT_EQ(asset->GetNativeBinary().m_Buffer, nullptr);

    auto unsized = Provide("unsized");
    ASSERT_TRUE(unsized->isDone);
    EXPECT_FALSE(unsized->succeeded());
    EXPECT_TRUE(unsized->error().starts_with("Load NativeBinary: " + unsizedId + " failed! ")) << unsized->error();
    // Releasing a failed request still reaches the provider, which has no block to free and logs a
    // warning text instead of failing.
    rm.Release(unsized);
    EXPECT_TRUE(log_.Contains("Releasing null native binary from location " + unsizedId + "."));
}

// A native binary asset is a bundle dependency's resource without an engine
// bundle: as the first one of an asset it decides, and the asset fails.
TEST_F(KeyedStart, ANativeBinaryDependencyIsABundleResourceWithoutABundle) {
    ASSERT_TRUE(KeyedAssets::Start(false, false).Succeeded());
    Write(KeyedAssets::BuildDataPath() + "/android/default/m1/tables.bin", "packaged!");
    auto& rm = engine::ResourceManager::Instance();
    // Requests naming no kind get the providers' default, and share a handle with those naming it.
    auto tables = Provide("tables", {}, engine::LoadingSyncMode::ASYNC);
    auto named = Provide("tables", IAbResource::TypeName, engine::LoadingSyncMode::ASYNC);
    // An omitted kind is filled in before the manager looks for an existing handle, so both
    // requests meet in one. Each still counts as a use, which is why tables and named are both
    // released at the end.
    EXPECT_EQ(tables, named);
    EXPECT_EQ(tables->type, "IAbResource");
    auto bundle = Provide("bundleA");
    EXPECT_EQ(bundle->type, "IAbResource");

    // bundleA is already open and contains z, so the asset could load from it. The failure shows
    // that the search stops at the first dependency that is a bundle resource and does not move on
    // when that one has no bundle.
    auto asset = Provide("tablesThenA", {}, engine::LoadingSyncMode::ASYNC);
    for (int i = 0; i < 50 && !asset->isDone; ++i) {
        engine::AsyncReadManager::WaitIdle();
        engine::FrameDriver::RunFrame(0.02f);
    }
    ASSERT_TRUE(tables->succeeded()) << tables->error();
    // Two answers are kept apart here: the result is a bundle resource, so AsAbResource is not
    // null, but the engine bundle inside it is null.
    ASSERT_NE(AsAbResource(tables->result()), nullptr);
    EXPECT_EQ(AsAbResource(tables->result())->GetAssetBundle(), nullptr);
    ASSERT_TRUE(asset->isDone);
    EXPECT_FALSE(asset->succeeded());
    EXPECT_EQ(asset->error(), "Unable to load dependent bundle from location Assets/icons/z");
    auto text = Provide("a.txt");
    ASSERT_TRUE(text->succeeded()) << text->error();  // the bundle alone serves
    EXPECT_EQ(Text(text), "alpha");
    for (const auto& h : {asset, text, bundle, named, tables}) rm.Release(h);
}

TEST_F(KeyedStart, BundlesNotOnTheDeviceFailOrDownloadTheirModule) {
    engine::ResourceManager::Instance().DownloadPrefix = "https://127.0.0.1:9/";
    ASSERT_TRUE(KeyedAssets::Start(false, false).Succeeded());
    auto& rm = engine::ResourceManager::Instance();

    auto gone = Provide("bundleGone");
    EXPECT_FALSE(gone->succeeded());
    EXPECT_NE(gone->error().find("Load: " + KeyedAssets::BuildDataPath() + "/android/default/m1/gone.bundle failed! " +
                                 root_ + ", "),
              std::string::npos)
        << gone->error();

    // The error arises in the dependency bundleR and is passed on in the error of r.txt, so the
    // text is searched for instead of compared whole.
    auto off = Provide("r.txt");
    EXPECT_FALSE(off->succeeded());
    EXPECT_NE(off->error().find("the auto download function is turned off"), std::string::npos) << off->error();
    // Requests for the same location and kind share a handle, so the failed one is given back
    // before r.txt is asked for again below.
    rm.Release(off);
    rm.Release(gone);

    // With downloads on, the host's download lands in the cache and that copy opens.
    rm.AutoDownload = true;
    std::vector<std::string> asked;
    bool fail = true;
    // Takes the place of the host's downloader and answers within the call, which lets a
    // synchronous request finish. It calls either failed or done, not both. The file must be in
    // the cache before done is called, because the provider then opens that copy.
    rm.Download = [&](const std::string& module, std::function<void()> done, std::function<void(const std::string&)> failed) {
        asked.push_back(module);
        if (fail) return failed("no network");
        WriteBundle("downloaded", IOTool::GetCachedPath({root_, "android/default/m1/r.bundle"}));
        done();
    };
    auto failed = Provide("r.txt");
    EXPECT_FALSE(failed->succeeded());
    EXPECT_NE(failed->error().find("Download: https://127.0.0.1:9/android/default/m1/r.bundle failed! no network"),
              std::string::npos)
        << failed->error();
    rm.Release(failed);
    fail = false;
    auto fetched = Provide("r.txt");
    ASSERT_TRUE(fetched->succeeded()) << fetched->error();
    EXPECT_EQ(Text(fetched), "from downloaded");
    // One entry for the failed try and one for the good one: the failure is not remembered, and
    // the next request asks for the module again.
    EXPECT_EQ(asked, (std::vector<std::string>{"M1", "M1"}));
    EXPECT_TRUE(log_.Contains("Not downloaded: https://127.0.0.1:9/android/default/m1/r.bundle"));
    rm.Release(fetched);
}

// Collects the recorded texts in the order of the calls. The stream, the moment and the single
// argument are checked on each call, so a record of another form fails the test that uses this.
struct RecordingAnalysis : IAnalysis {
    std::vector<std::string> texts;
    bool Watch(int32_t stream, int32_t moment, std::vector<std::string> args) override {
        EXPECT_EQ(stream, 1);
        EXPECT_EQ(moment, 1008);
        EXPECT_EQ(args.size(), 1u);
        texts.insert(texts.end(), args.begin(), args.end());
        return true;
    }
    std::string GetWatchString(int32_t, int32_t, std::vector<std::string>) override { return {}; }
};

TEST_F(KeyedStart, StartAndProvidersRecordOnTheAnalysisWatcher) {
    RecordingAnalysis analysis;
    auto& rm = engine::ResourceManager::Instance();
    // Set before Start so that the four texts of the start itself are caught too.
    rm.Analysis = &analysis;
    ASSERT_TRUE(KeyedAssets::Start(false, false).Succeeded());
    auto text = Provide("a.txt");
    ASSERT_TRUE(text->succeeded()) << text->error();
    rm.Release(text);
    // The whole list is compared, so an extra, missing or reordered record fails. The bundle's
    // records come before the asset's because dependencies are provided first, and they show SYNC
    // because the asset's mode is handed down to them.
    const std::vector<std::string> expected = {
        "RegisterDefaultAtlasRequested", "IOTool.CleanTrash", "LoadFirstPackAsync", "InitializeAsync",
        "[AB Load]AbProvider Provide Start:bundleA,SyncMode = SYNC",
        // once when the open finishes, once when Provide returns
        "[AB Load]AbProvider Provide End:bundleA,SyncMode = SYNC", "[AB Load]AbProvider Provide End:bundleA,SyncMode = SYNC",
        "[AB Load]AbAssetProvide Provide Start:a.txt,SyncMode = SYNC",
        "[AB Load]AbAssetProvide Provide End:a.txt,SyncMode = SYNC"};
    EXPECT_EQ(analysis.texts, expected);
}

TEST_F(KeyedStart, BundleDataFromTheCatalogSizesWhatIsLeftToDownload) {
    engine::ResourceManager::Instance().DownloadPrefix = "https://127.0.0.1:9/";
    ASSERT_TRUE(KeyedAssets::Start(false, false).Succeeded());
    auto& rm = engine::ResourceManager::Instance();
    // The catalog gives this bundle a size of 10, yet nothing is left to download, so the total is
    // 0 and the status is done.
    auto local = Provide("bundleA");
    ASSERT_TRUE(local->succeeded()) << local->error();
    auto status = local->downloadStatusCallback();
    EXPECT_EQ(status.TotalBytes, 0);  // packaged content counts as on the device
    EXPECT_TRUE(status.IsDone);
    // Nothing supplies r.bundle here, so the request fails, but its handle can still tell the
    // size. The 4096 comes from the catalog data, not from a file.
    auto remote = Provide("bundleR");
    EXPECT_FALSE(remote->succeeded());
    status = remote->downloadStatusCallback();
    EXPECT_EQ(status.TotalBytes, 4096);
    EXPECT_FALSE(status.IsDone);
    rm.Release(local);
    rm.Release(remote);

    // Bundle data of the wrong shape refuses the catalog, naming the location.
    for (const json& data : {json{{"BundleName", 3}, {"BundleSize", 1}}, json{{"BundleName", "x"}, {"BundleSize", -1}},
                             json{{"BundleName", "x"}}, json("m1/x")}) {
        // The four cases are a number as the name, a negative size, no size at all, and a text in
        // place of an object. Each pass overwrites the same file and loads it again, so the
        // refusal belongs to the current data.
        Write(KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "default/catalog_bad.json"),
              json({{"locatorId", "bad"},
                    {"locations", {{{"key", "odd"}, {"internalId", "x"}, {"provider", "AbProvider"}, {"data", data}}}}})
                  .dump());
        auto loaded = KeyedAssets::LoadCatalogs(root_, {"default/catalog_bad.json"});
        EXPECT_FALSE(loaded.Succeeded()) << data.dump();
        EXPECT_NE(loaded.Error.find("location odd"), std::string::npos) << loaded.Error;
    }
}

TEST_F(KeyedStart, ADownloadedBundleIsListedAsOpeningUntilItsAssetTakesIt) {
    engine::ResourceManager::Instance().DownloadPrefix = "https://127.0.0.1:9/";
    // Start gets true as its first argument and the test does not set AutoDownload itself, yet the
    // missing bundle is downloaded on demand.
    ASSERT_TRUE(KeyedAssets::Start(true, false).Succeeded());
    auto& rm = engine::ResourceManager::Instance();
    rm.Download = [&](const std::string&, std::function<void()> done, std::function<void(const std::string&)>) {
        WriteBundle("downloaded", IOTool::GetCachedPath({root_, "android/default/m1/r.bundle"}));
        done();
    };
    auto infos = AbCaching::Default().GetBundleInfos(root_);
    ASSERT_NE(infos, nullptr);
    auto text = Provide("r.txt", {}, engine::LoadingSyncMode::ASYNC);
    bool listed = false;
    BundleInfos::BundleRequest pending;
    // The entry exists for part of the load, so it is looked for after each frame and a single
    // sighting is enough. The lookup uses the BundleName from the catalog data, "m1/r", not the
    // file's path. The request is asynchronous so that there are frames between opening and taking
    // the bundle.
    for (int i = 0; i < 10 && !text->isDone; ++i) {
        engine::FrameDriver::RunFrame(0.02f);
        listed = listed || infos->TryGetBundleRequest("m1/r", pending);
    }
    ASSERT_TRUE(text->succeeded()) << text->error();
    EXPECT_EQ(Text(text), "from downloaded");
    EXPECT_TRUE(listed);
    EXPECT_FALSE(infos->TryGetBundleRequest("m1/r", pending));
    rm.Release(text);
}

TEST_F(KeyedStart, SpriteAtlasRequestsLoadTheAtlasByItsKeyUntilTheSystemStops) {
    // The handler is put in place by Start, and Stop takes it away again, as the end of the test
    // checks.
    EXPECT_FALSE(engine::SpriteAtlasManager::HasAtlasRequestedHandler());
    ASSERT_TRUE(KeyedAssets::Start(false, false).Succeeded());
    std::vector<engine::Object*> delivered;
    auto keep = [&](engine::Object* atlas) { delivered.push_back(atlas); };
    // Both requests are made before a frame runs, so the second one arrives while the first load
    // is under way. Each callback is still called once.
    ASSERT_TRUE(engine::SpriteAtlasManager::RequestAtlas("uiAtlas", keep));
    ASSERT_TRUE(engine::SpriteAtlasManager::RequestAtlas("uiAtlas", keep));
    for (int i = 0; i < 10 && delivered.size() < 2; ++i) engine::FrameDriver::RunFrame(0.02f);
    ASSERT_EQ(delivered.size(), 2u);
    ASSERT_NE(delivered[0], nullptr);
    EXPECT_EQ(delivered[0], delivered[1]);  // one load per tag
    EXPECT_EQ(AssetKind::Of(delivered[0]), AssetKind::SpriteAtlas);

    // An unknown key is accepted by the handler but answered with null at once, without a frame,
    // so whoever asked is not left waiting.
    ASSERT_TRUE(engine::SpriteAtlasManager::RequestAtlas("noSuchAtlas", keep));
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[2], nullptr);
    EXPECT_TRUE(log_.Contains("noSuchAtlas"));

    // The test holds no handle for the atlas. The system itself keeps it loaded, and stopping is
    // what releases it and closes its bundle.
    KeyedAssets::Stop();
    EXPECT_FALSE(engine::SpriteAtlasManager::RequestAtlas("uiAtlas", keep));
    EXPECT_EQ(AbCaching::Default().OpenBundleCount(), 0u);  // the atlas let its bundle go
}

TEST_F(KeyedStart, AFirstPackThatDoesNotLoadFailsTheStart) {
    // The module list still names this catalog, so the start goes looking for it and fails. The
    // error carries the text of each stage, from the first pack down to the file.
    std::filesystem::remove(CatalogPath());
    auto started = KeyedAssets::StartAsync(false, false);
    ASSERT_TRUE(started.IsCompleted());
    const std::string error = started.Result().Error;
    EXPECT_NE(error.find("Load FirstPack failed: Load main catalog or modules failed: , Load catalogs failed: Load "
                         "default/catalog_home_" + kMd5A + ".json failed! "),
              std::string::npos)
        << error;
    // The failed start is stopped before the next try, so the second one begins from a clean state
    // with the new file.
    KeyedAssets::Stop();

    // The catalog can be read now, but its one location has a key without an internalId or
    // provider, which is refused while parsing.
    Write(CatalogPath(), R"({"locatorId":"home","locations":[{"key":"a"}]})");
    auto broken = KeyedAssets::StartAsync(false, false).Result();
    EXPECT_NE(broken.Error.find("\"key\", \"internalId\" and \"provider\" must be texts"), std::string::npos) << broken.Error;
}

TEST_F(KeyedStart, ScenesLoadOnceTheirBundlesAreOpen) {
    ASSERT_TRUE(KeyedAssets::Start(false, false).Succeeded());
    // The test bundle holds no scene, so the engine has to know this path by registration. It must
    // equal the internalId of the scene locations, or the load finds nothing.
    engine::SceneManager::RegisterScene("Assets/Scenes/Level", [](engine::Scene) {});
    auto& rm = engine::ResourceManager::Instance();
    AbSceneProvider scenes;
    auto frames = [&](const engine::ProvideHandlePtr& h) {
        for (int i = 0; i < 10 && !h->isDone; ++i) engine::FrameDriver::RunFrame(0.02f);
    };

    // Activation held: done at 0.9, the scene not loaded yet.
    auto held = scenes.ProvideScene(rm, rm.Locate("level"), engine::LoadSceneMode::Additive, false, 0);
    EXPECT_FALSE(held->isDone);
    frames(held);
    ASSERT_TRUE(held->succeeded()) << held->error();
    // The sum is 0.99: a tenth of the engine's held progress of 0.9, which is 0.09, plus 0.9 for
    // the dependencies, which are open by now.
    EXPECT_FLOAT_EQ(held->progressCallback(), 0.1f * 0.9f + 0.9f);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Assets/Scenes/Level").isLoaded());
    scenes.ReleaseScene(rm, held);

    auto active = scenes.ProvideScene(rm, rm.Locate("level"), engine::LoadSceneMode::Additive, true, 0);
    frames(active);
    ASSERT_TRUE(active->succeeded()) << active->error();
    engine::Scene loaded(std::any_cast<int>(active->result()));
    EXPECT_TRUE(loaded.isLoaded());
    EXPECT_EQ(loaded.name(), "Assets/Scenes/Level");
    // Releasing unloads the scene and completes without another frame, so the scene handle can be
    // checked right away.
    EXPECT_TRUE(scenes.ReleaseScene(rm, active)->succeeded());
    EXPECT_FALSE(loaded.isLoaded());
    EXPECT_EQ(AbCaching::Default().OpenBundleCount(), 0u);

    // A dependency that is no bundle: the scene cannot load.
    auto lonely = scenes.ProvideScene(rm, rm.Locate("lonely"), engine::LoadSceneMode::Additive, true, 0);
    frames(lonely);
    EXPECT_FALSE(lonely->succeeded());
    EXPECT_NE(lonely->error().find("Unable to load dependent bundle from location"), std::string::npos);
    scenes.ReleaseScene(rm, lonely);
}

TEST_F(KeyedStart, PackagedContentInsideTheApplicationPackageIsReadThroughItsReader) {
    // Move the packaged files into the "application package" the Java side serves.
    namespace fs = std::filesystem;
    // Read before CustomBuildDataPath changes, while the path still leads to the folder that SetUp
    // filled.
    const fs::path folder = KeyedAssets::BuildDataPath();
    std::map<std::string, engine::android::JavaBytes> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            // The keys are paths within the package's assets with forward slashes, such as
            // "Data/android/default/m1/a.bundle". They must fit what the reader asks for once the
            // build path ends in "assets/Data".
            files["Data/" + fs::relative(e.path(), folder).generic_string()] =
                engine::android::JavaBytes(std::istreambuf_iterator<char>(in), {});
        }
    // With the folder gone, a load that succeeds must have taken its bytes from the scripted
    // reader.
    fs::remove_all(folder);
    // The script keeps its own copy of the files, so it does not depend on the local map. A path
    // that is not in the map returns an empty Java value, meaning the file is not there.
    engine::android::JavaBridge::Script(engine::android::JavaBridge::kActivityClass, "getAssetData",
                                        [files](const engine::android::JavaCall& c) {
                                            auto it = files.find(engine::android::JavaText(c.args[0]));
                                            return it == files.end() ? engine::android::JavaValue{}
                                                                     : engine::android::JavaValue(it->second);
                                        });
    // Set before Start, so the module file and the catalog are read from the package as well as
    // the bundle.
    KeyedAssets::CustomBuildDataPath = "jar:file:///base.apk!/assets/Data";
    ASSERT_TRUE(KeyedAssets::Start(false, false).Succeeded());
    auto text = Provide("a.txt");
    ASSERT_TRUE(text->succeeded()) << text->error();
    EXPECT_EQ(Text(text), "alpha");
    engine::ResourceManager::Instance().Release(text);
}

}  // namespace ab_provider_test
}  // namespace
}  // namespace AssetBundleMgr
