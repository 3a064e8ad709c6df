#pragma once
// The update flows with one content module on the loopback server: pack
// "W1A1" of bundles "a" and "b", served by hash under "/c/".

#include <memory>

#include "content/modules/testing/dlc_fixture.h"
#include "startup/flow/testing/flow_fixture.h"
#include "startup/update/content_download_batch.h"

namespace flow_testing {

class ModuleFlowTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        folder_ = std::make_unique<dlc_testing::ContentFolder>(persistent() / "content");
        folder_->Bundle("a", "module bytes a");
        folder_->Bundle("b", "module bytes b");
        folder_->Pack("W1A1", {"a", "b"});
        folder_->Build();
        AssetBundleMgr::ContentDownloadBatch::SetBaseAddresses({server_.base() + "c"});
        for (const char* b : {"a", "b"}) server_.Serve("/c/" + folder_->Md5(b), {200, folder_->Bytes(b)});
    }
    void TearDown() override {
        AssetBundleMgr::ContentDownloadBatch::SetBaseAddresses({});
        AssetBundleMgr::DlcVersions::Instance().Clear();
        AssetBundleMgr::DlcVersions::Instance().SetFolders("", "");
        FlowTest::TearDown();
    }

    std::unique_ptr<dlc_testing::ContentFolder> folder_;
};

}  // namespace flow_testing
