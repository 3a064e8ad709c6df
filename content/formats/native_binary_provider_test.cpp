/*
 * Drives the native binary provider against real files in a scratch folder and checks which copy
 * is read, how failures are reported and how an on-demand download is finished. Each request comes
 * from the fixture and reports back through a callback that fills the fixture's outcome fields.
 * Reads complete asynchronously, so a test that expects file content first pumps the provider
 * until nothing is loading. The automatic download switch and its callback are static, so the
 * fixture sets them anew around each test.
 */
#include "content/formats/native_binary_provider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/runtime/io_tool.h"
#include "engine/application.h"
#include "engine/async_read.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace native_binary_provider_test {

class NativeBinaries : public engine::testing::ScratchFolderTest {
protected:
    NativeBinaries() : ScratchFolderTest("native_binary_") {}
    // The base runs first because the data root is set from its dir_. The cache folder is taken
    // from the data root, so IOTool comes after SetDataRoot.
    void SetUp() override {
        ScratchFolderTest::SetUp();
        previousRoot_ = engine::Application::dataRoot();
        engine::Application::SetDataRoot(dir_.string());
        // The cache folder of this test, so that removing the test's folder removes the cache.
        IOTool::Initialize(engine::Application::persistentDataPath());
        NativeBinaryProvider::AutoDownload = false;
        NativeBinaryProvider::Download = nullptr;
    }
    void TearDown() override {
        // A test's callback may capture that test's locals by reference. They are gone by now, so
        // the static must not keep it.
        NativeBinaryProvider::Download = nullptr;
        engine::Application::SetDataRoot(previousRoot_);
        ScratchFolderTest::TearDown();
    }
    void PutCached(const std::string& text) {
        // An ofstream creates the file but not its folders. Binary mode keeps the byte count equal
        // to the text's length, which the requested sizes rely on.
        std::filesystem::create_directories(std::filesystem::path(CachePath()).parent_path());
        std::ofstream(CachePath(), std::ios::binary) << text;
    }
    const std::string root_ =
        std::string("KeyedAssets_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The size plays the part of the catalog's listed size. An empty url means a location without
    // an address, which rules out the cached copy. The callback captures the fixture, so a request
    // must not outlive its test.
    std::shared_ptr<NativeBinaryRequest> Request(int64_t size, const std::string& url = {}) {
        auto r = std::make_shared<NativeBinaryRequest>();
        r->internalId = "id/tables.bin";
        r->location.rootFolder = root_;
        r->location.originPath = (dir_ / "origin").string();
        // Joined to originPath this is the file written by
        // Put("origin/android/default/tables.bin"), and joined to root_ it is the one behind
        // CachePath().
        r->location.localPath = "android/default/tables.bin";
        r->location.url = url;
        r->location.module.moduleName = "M1";
        r->options = NativeBinaryOptions{size, false, "g", ""};
        r->complete = [this](bool ok, const std::string& e) {
            done = true;
            success = ok;
            error = e;
        };
        return r;
    }
    void Run(NativeBinaryProvider& p) {
        // Waiting lets the pending reads end, and Update then lets the provider notice them. The
        // limit of 100 rounds turns a load that never ends into a failed check instead of a hang.
        for (int i = 0; i < 100 && p.LoadingCount() > 0; ++i) {
            engine::AsyncReadManager::WaitIdle();
            p.Update();
        }
    }
    static engine::ResourceLocationPtr Location() {
        auto l = std::make_shared<engine::ResourceLocation>();
        l->InternalId = "id/tables.bin";
        return l;
    }
    std::string CachePath() const { return IOTool::GetCachedPath({root_, "android/default/tables.bin"}); }

    std::string previousRoot_;
    engine::ScopedLogCapture log_;
    bool done = false, success = false;
    std::string error;
};

TEST_F(NativeBinaries, FilesGoIntoAlignedBlocksFromTheRightCopy) {
    // Declared before the provider and the assets, so it is destroyed after them.
    engine::NativeMemoryCheck check;
    // Both texts are 9 bytes long, so the requested size fits either copy and only the content
    // shows which one was read.
    Put("origin/android/default/tables.bin", "packaged!");
    PutCached("cached!!!");
    NativeBinaryProvider provider;
    {
        // No address: the cached copy is ignored.
        auto asset = provider.Provide(Request(9));
        Run(provider);
        ASSERT_TRUE(done && success) << error;
        auto block = asset->GetNativeBinary();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.m_Buffer) % 16, 0u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block.m_Buffer), static_cast<size_t>(block.m_Size)), "packaged!");
        provider.Release(Location(), asset);
        // The test still holds the asset here, so the block goes with Release and not with the
        // last shared pointer.
        EXPECT_EQ(asset->GetNativeBinary().m_Buffer, nullptr);
    }
    {
        done = false;
        auto asset = provider.Provide(Request(9, "http://127.0.0.1:9/cdn"));
        Run(provider);
        ASSERT_TRUE(success) << error;
        auto block = asset->GetNativeBinary();
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block.m_Buffer), 9), "cached!!!");
    }
    {
        // The listed size is larger than the file: the block is not handed out.
        done = false;
        auto asset = provider.Provide(Request(20));
        Run(provider);
        EXPECT_TRUE(done && !success);
        EXPECT_EQ(error, "Read NativeBinary: id/tables.bin failed");
        EXPECT_EQ(asset->GetNativeBinary().m_Buffer, nullptr);
    }
}

TEST_F(NativeBinaries, FailuresNameThePath) {
    NativeBinaryProvider provider;
    provider.Provide(Request(0));
    // There is no Run before this check: a size of 0 completes the request inside Provide.
    EXPECT_TRUE(done && !success);
    EXPECT_TRUE(error.starts_with("Load NativeBinary: id/tables.bin failed! " + root_)) << error;
    done = false;
    // Neither a cached nor a packaged file was written in this test, so a download is the only way
    // left, and the fixture has it switched off.
    provider.Provide(Request(9, "http://127.0.0.1:9/cdn"));
    EXPECT_TRUE(done && !success);
    EXPECT_NE(error.find("the auto download function is turned off"), std::string::npos) << error;
    EXPECT_EQ(provider.LoadingCount(), 0u);
    provider.Release(Location(), std::shared_ptr<NativeBinaryAsset>());
    EXPECT_TRUE(log_.Contains("Releasing null native binary from location id/tables.bin.  This is an indication"));
}

TEST_F(NativeBinaries, AnOnDemandDownloadReadsTheDownloadedCopy) {
    NativeBinaryProvider::AutoDownload = true;
    std::function<void()> finish;
    std::string asked;
    // Keeps the success callback instead of calling it, so the test decides when the download
    // ends.
    NativeBinaryProvider::Download = [&](const std::string& module, std::function<void()> ok,
                                         std::function<void(const std::string&)>) {
        asked = module;
        finish = std::move(ok);
    };
    NativeBinaryProvider provider;
    auto asset = provider.Provide(Request(4, "http://127.0.0.1:9/cdn"));
    EXPECT_TRUE(asset->IsDownloading());
    EXPECT_EQ(asked, "M1");
    provider.Update();
    EXPECT_EQ(provider.LoadingCount(), 1u);  // still tracked while downloading
    // The file has to be in the cache before finish() reports the download as done, since the copy
    // is read from there. Its 4 bytes match the requested size.
    PutCached("new!");
    finish();
    Run(provider);
    ASSERT_TRUE(done && success) << error;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(asset->GetNativeBinary().m_Buffer), 4), "new!");
}

}  // namespace native_binary_provider_test
}  // namespace
}  // namespace AssetBundleMgr
