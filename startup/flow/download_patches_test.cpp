// The download steps against the loopback content server: the current
// version's patches, the next version's files and the signed code patch.

#include "startup/flow/download_patches.h"

#include <gtest/gtest.h>

#include "startup/boot/booting_up_common.h"
#include "startup/flow/testing/flow_fixture.h"
#include "startup/testing/patch_signer.h"

namespace {
namespace download_patches_test {

namespace fs = std::filesystem;
using flow_testing::FlowTest;

class DownloadTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        manager().ServerVersion = std::make_shared<NameTable>();
        manager().NextServerVersion = std::make_shared<NameTable>();
    }
    // Rows of the current (or next) table that need their files.
    std::vector<ResItemPtr> Needed(int count, bool next) {
        std::vector<ResItemPtr> rows;
        auto& config = AppConfig::Instance();
        for (int i = 0; i < count; ++i) {
            auto row = Row((next ? "next" : "cur") + std::to_string(i), "bytes of file " + std::to_string(i),
                           next ? config.NextResVer : config.ResVer());
            row->state = ResState::NeedDownload;
            (*(next ? manager().NextServerVersion : manager().ServerVersion))[row->resName] = row;
            rows.push_back(row);
        }
        manager().CheckoutFileDownloadState(*manager().ServerVersion, manager().NextServerVersion.get());
        return rows;
    }
};

TEST_F(DownloadTest, EmptyPatchListEndsAtOnceWithoutEvents) {
    Needed(0, false);
    DownloadPatches flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_FALSE(flow.IsError());
    EXPECT_TRUE(listener_->events.empty());
}

TEST_F(DownloadTest, PatchesAreFetchedAfterConsent) {
    const auto rows = Needed(3, false);
    DownloadPatches flow;
    ASSERT_TRUE(RunFlow(flow));
    ASSERT_FALSE(flow.IsError());
    for (const auto& row : rows) {
        EXPECT_TRUE(fs::exists(patches() / row->resHash)) << row->resName;
        EXPECT_EQ(row->state, ResState::Downloaded);
    }
    const std::vector<std::string> order{"DownloadStart", "ShowDownloadTip", "StartDownload", "DownloadDone"};
    std::vector<std::string> seen;
    for (const auto& e : listener_->events)
        if (std::find(order.begin(), order.end(), e) != order.end()) seen.push_back(e);
    EXPECT_EQ(seen, order);
    EXPECT_GE(listener_->minSpeed, 10);
    EXPECT_TRUE((*manager().PatchesDownloadList())->empty());
}

TEST_F(DownloadTest, NoRoomFailsBeforeAsking) {
    struct Full : flow_testing::RecordingListener {
        bool CheckAvailableSpace(int64_t) override { return false; }
    };
    manager().listener = std::make_shared<Full>();
    Needed(1, false);
    DownloadPatches flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_TRUE(flow.IsError());
}

TEST_F(DownloadTest, NextVersionFilesAndAnEmptyHotFixList) {
    AppConfig::Instance().NextResVer = 6;
    const auto rows = Needed(2, true);
    NextVersionUpdate flow;
    ASSERT_TRUE(RunFlow(flow, UpdateTime::UpdateNextVersionRes));
    ASSERT_FALSE(flow.IsError());
    for (const auto& row : rows) EXPECT_TRUE(fs::exists(patches() / row->resHash)) << row->resName;
    EXPECT_EQ(manager().GetNextDownloadList()->GetNeedDownloadSize(), 0);

    // Nothing left during a hot fix: finished at once, the next version adopted.
    listener_->GetDownloadProgress().progress = 0;
    NextVersionUpdate again;
    ASSERT_TRUE(RunFlow(again, UpdateTime::UpdateNextVersionRes, UpdateOperation::HotFix));
    EXPECT_FALSE(again.IsError());
    EXPECT_EQ(listener_->GetDownloadProgress().progress, 1.f);
}

TEST_F(DownloadTest, StopEndsOnlyItsOwnTransfersAndForgetsHalfFiles) {
    const auto rows = Needed(1, false);
    server_.Serve(ContentPath(5, rows[0]->resHash),
                  {200, "bytes of file 0", engine::HttpServer::Fault::Stall});
    // Work of someone else on the same runner must survive the step's Stop.
    int otherSteps = 0;
    auto other = runner().StartCoroutine([](int& n) -> Framework::Tasks::Routine {
        while (true) {
            ++n;
            co_yield nullptr;
        }
    }(otherSteps));
    DownloadPatches flow;
    flow.SetFlowState(&manager(), UpdateTime::UpdatePatches, UpdateOperation::None);
    auto co = runner().StartCoroutine(flow.OnFlow());
    ASSERT_TRUE(RunUntil([&] { return rows[0]->state == ResState::Downloading; }));
    flow.Stop();
    EXPECT_TRUE(flow.IsError());
    EXPECT_EQ(rows[0]->state, ResState::None);
    const int before = otherSteps;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_GT(otherSteps, before);
    EXPECT_FALSE(other->IsDone());
    runner().StopCoroutine(other);
    server_.Release();
}

class CodePatchTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        BootingUpCommon::SetPatchPublicKey(signer_.pub);
        AppConfig::Instance().NextResVer = 6;
        manager().NextHotPatchFileName = "code.patch.bytes";
    }
    void TearDown() override {
        BootingUpCommon::ResetForTests();
        DownloadTest::TearDown();
    }
    void Serve(const std::string& body, const std::vector<uint8_t>& sig) {
        server_.Serve(ContentPath(6, "code.patch.bytes"), {200, body});
        server_.Serve(ContentPath(6, "code.patch.bytes.sig"), {200, std::string(sig.begin(), sig.end())});
    }
    fs::path Patch() const { return fs::path(AssetBundleMgr::AssetBundleUtility::HotPatchFilePath()) / "code.patch.bytes"; }
    startup_testing::TestSigner signer_;
};

TEST_F(CodePatchTest, KeptOnlyWithAValidSignature) {
    const std::string body = "patch image";
    const std::vector<uint8_t> bytes(body.begin(), body.end());
    struct Case {
        const char* what;
        std::vector<uint8_t> sig;
        bool kept;
    } cases[] = {
        {"signed", signer_.Sign(bytes), true},
        {"signature of other bytes", signer_.Sign({1, 2, 3}), false},
        {"no signature", {}, false},
    };
    for (const auto& c : cases) {
        fs::remove(Patch());
        listener_->events.clear();
        Serve(body, c.sig);
        if (c.sig.empty()) server_.Serve(ContentPath(6, "code.patch.bytes.sig"), {404, ""});
        DownLoadCSPatch flow;
        ASSERT_TRUE(RunFlow(flow));
        EXPECT_EQ(flow.IsError(), !c.kept) << c.what;
        EXPECT_EQ(fs::exists(Patch()), c.kept) << c.what;
        EXPECT_EQ(listener_->Saw("DownloadCSSuccess code.patch.bytes"), c.kept) << c.what;
        EXPECT_EQ(listener_->Saw("DownloadFail"), !c.kept) << c.what;
    }
    // Present already: not fetched again.
    const int hits = server_.hits(ContentPath(6, "code.patch.bytes"));
    DownLoadCSPatch flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_EQ(server_.hits(ContentPath(6, "code.patch.bytes")), hits);
}

}  // namespace download_patches_test
}  // namespace
