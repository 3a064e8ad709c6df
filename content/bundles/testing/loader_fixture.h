/*
 * Builds a complete loader environment for each test: a small catalog in memory, matching bundle
 * files on disk, and the loader service wired to both. SetUp redirects the data root to a scratch
 * folder and hands the service a pointer to the fixture's version table. Tests then add bundles,
 * which writes files and rows, and step frames until their condition holds. The engine state,
 * paths and context are process-wide, so TearDown drains pending work before it puts them back.
 */
#pragma once
// Test support for the bundle runtime: a scratch data root, a catalog, bundle
// files written into the download folder with their version rows, and a
// running loader service on a fresh engine.
//
// Catalog: bundle 10 holds a texture, a material, a template, a sheet of two
// sprites and a text; it needs bundle 20 (one text), which needs nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/bundles/testing/catalog_fixture.h"
#include "content/runtime/md5_utility.h"
#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/testing/bundle_writer.h"
#include "engine/testing/scratch_dir.h"
#include "engine/web_request.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr::testing {

// Catalog paths are mixed case here, while the bundles below name the same assets in lower case.
inline constexpr const char* kTex = "Assets/Tex.png";
inline constexpr const char* kMat = "Assets/Mat.mat";
inline constexpr const char* kHero = "Assets/Hero.prefab";
inline constexpr const char* kSheet = "Assets/Sheet.png";
inline constexpr const char* kText = "Assets/Info.txt";
inline constexpr const char* kDep = "Assets/Dep.txt";
inline constexpr const char* kAtlas = "Assets/UI.spriteatlas";
// These values tie a mapping row to the dependency lists, which refer to assets by number and not
// by path.
inline constexpr uint32_t kTexCrc = 201, kMatCrc = 202, kHeroCrc = 203, kSheetCrc = 204;

// The last number of a mapping row is the asset's position in its bundle's list: kSheet has 3, and
// "assets/sheet.png" is the fourth entry of bundle 10. "Assets/NoPath.txt" points at 99, past the
// six entries, so it is a mapped asset without a path.
inline BinaryBundleWriter LoaderCatalog() {
    BinaryBundleWriter w;
    w.Add("CatalogMapping", MappingBytes({{kTex, kTexCrc, 10, 0},
                                          {kMat, kMatCrc, 10, 1},
                                          {kHero, kHeroCrc, 10, 2},
                                          {kSheet, kSheetCrc, 10, 3},
                                          {kText, 205, 10, 4},
                                          {kDep, 301, 20, 0},
                                          {"Assets/NoPath.txt", 206, 10, 99},
                                          {kAtlas, 207, 10, 5}}));
    // The hero depends on the texture in its own bundle and on 301, the text in bundle 20, which
    // is why bundle 10 lists 20 as needed.
    w.Add("10", BundleBytes({{{"assets/tex.png", {}},
                              {"assets/mat.mat", {}},
                              {"assets/hero.prefab", {kTexCrc, 301}},
                              {"assets/sheet.png", {}},
                              {"assets/info.txt", {}},
                              {"assets/ui.spriteatlas", {}}},
                             {20}}));
    w.Add("20", BundleBytes({{{"assets/dep.txt", {}}}, {}}));
    return w;
}

// Entry names must match the lower-case paths in the catalog. A name with "#" is a sub-asset of
// the path before it: the sheet exists only as its sprites "a" and "b", while the atlas has an
// entry of its own plus the sprite "ok".
inline engine::testing::BundleWriter Bundle10() {
    engine::testing::BundleWriter b("10");
    b.AddBytes("assets/tex.png", AssetKind::Texture, "tex")
        .AddBytes("assets/mat.mat", AssetKind::Material, "mat")
        .AddTemplate("assets/hero.prefab", {{"name", "Hero"}})
        .AddBytes("assets/sheet.png#a", AssetKind::Sprite, "a")
        .AddBytes("assets/sheet.png#b", AssetKind::Sprite, "b")
        .AddBytes("assets/info.txt", "text", "info")
        .AddBytes("assets/ui.spriteatlas", AssetKind::SpriteAtlas, "atlas")
        .AddBytes("assets/ui.spriteatlas#ok", AssetKind::Sprite, "ok");
    return b;
}

inline engine::testing::BundleWriter Bundle20() {
    engine::testing::BundleWriter b("20");
    b.AddBytes("assets/dep.txt", "text", "dep");
    return b;
}

class LoaderTest : public ::testing::Test {
protected:
    // Order matters here. The old context and root are saved before they are replaced, the paths
    // are reset once the new root is set so that they follow it, and the folders are created from
    // those paths before the service starts.
    void SetUp() override {
        engine::FrameDriver::Reset();
        previousContext_ = Framework::Tasks::SynchronizationContext::Current();
        Framework::Tasks::SynchronizationContext::SetCurrent(&Framework::Tasks::MainThreadContext::Instance());
        root_ = engine::testing::ScratchDir("loader_");
        // Leftovers of an earlier run that was cut off would otherwise be found as downloaded
        // bundles.
        std::filesystem::remove_all(root_);
        previousRoot_ = engine::Application::dataRoot();
        engine::Application::SetDataRoot(root_.string());
        AssetBundleUtility::ResetPaths();
        AssetBundleUtility::AbEncyption = false;
        std::filesystem::create_directories(AssetBundleUtility::LocalAssetBundlePath());
        std::filesystem::create_directories(AssetBundleUtility::StreamingAssetBundlePath());
        LoadAssetMgr::AB_MODE = false;
        LoadAssetMgr::DownloadAssetsFunction = nullptr;
        // Static state outlives a test, so the mode, the download hook and the item ids are put
        // back to a known start each time.
        ResourceItem::ResetID();
        mgr_ = LoadAssetMgr::Instance();
        mgr_->CheckABMode();
        auto catalog = std::make_unique<AssetCatalog>();
        catalog->Initialize(BinaryBundle::Load(std::make_shared<const BinaryBundle::Bytes>(LoaderCatalog().Bytes())));
        mgr_->InitAssetCatalog(std::move(catalog));
        // The service gets the address of the live table, so rows a test adds after SetUp are
        // visible to it.
        mgr_->SetGetResourceVersionFunction([this] { return &table_; });
    }
    // Outstanding web requests are waited for first, because their completions may still use the
    // scratch folder and the engine. Posted main-thread work runs while this context is still
    // current, and the folder is deleted last.
    void TearDown() override {
        engine::WebRequest::WaitForCompletions(10);
        LoadAssetMgr::DownloadAssetsFunction = nullptr;
        LoadAssetMgr::AB_MODE = false;
        AssetBundleUtility::AbEncyption = false;
        engine::FrameDriver::Reset();
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        Framework::Tasks::SynchronizationContext::SetCurrent(previousContext_);
        // Away from the folder first: the next test's start would make its folders again.
        engine::Application::SetDataRoot(previousRoot_);
        AssetBundleUtility::ResetPaths();
        std::filesystem::remove_all(root_);
    }

    // Writes the bundle under its hash in the download folder (or nowhere)
    // and adds its row; returns the hash.
    std::string AddBundle(const engine::testing::BundleWriter& b, const std::string& name, bool writeFile = true) {
        // The file is named by the MD5 of its bytes, so the row's hash leads to the file. With
        // writeFile false the row still claims a persisted bundle of this size, which sets up the
        // case of a listed but absent file. Adding the same name again replaces the row.
        auto bytes = b.Bytes();
        std::string hash = Md5Utility::GetMd5FromBytes(bytes);
        if (writeFile) WriteDownloaded(hash, bytes);
        RES_ITEM_DATA row;
        row.resName = name;
        row.resHash = hash;
        row.resSize = static_cast<int64_t>(bytes.size());
        row.resPathType = RES_PATH_TYPE::Persist;
        table_[name] = row;
        return hash;
    }
    // The download folder must exist already, since an ofstream creates the file but no
    // directories.
    static void WriteDownloaded(const std::string& hash, const std::vector<uint8_t>& bytes) {
        std::ofstream(AssetBundleUtility::LocalAssetBundlePath() + "/" + hash, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void AddBoth() {
        AddBundle(Bundle10(), "10");
        AddBundle(Bundle20(), "20");
    }
    // Frames until the condition holds (bundle requests complete at the end of a frame).
    template <class F>
    bool RunUntil(F done, int frames = 200) {
        // The condition is checked before each frame and once more at the end, so it must bear
        // repeated calls. With the default of 200 frames at 0.016 the engine clock advances by at
        // most 3.2 seconds. A false result means the frames ran out.
        for (int i = 0; i < frames && !done(); ++i) {
            engine::WebRequest::WaitForCompletions(0.05);
            engine::FrameDriver::RunFrame(0.016f);
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
        }
        return done();
    }
    ResourceItemPtr Item(const std::string& name) { return mgr_->GetResourceItemByBundleName(nullptr, name, -1); }

    Framework::Tasks::SynchronizationContext* previousContext_ = nullptr;
    std::filesystem::path root_;
    std::string previousRoot_;
    ResourceVersionTable table_;
    LoadAssetMgr* mgr_ = nullptr;
    // Captures the log for the lifetime of the test object.
    engine::ScopedLogCapture log_;
};

}  // namespace AssetBundleMgr::testing
