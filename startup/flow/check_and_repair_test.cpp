// Check-and-repair passes and the cleanup of files no version needs.

#include "startup/flow/check_and_repair.h"

#include <gtest/gtest.h>

#include "content/bundles/shipped_bundle_lists.h"
#include "startup/config/version_control.h"
#include "startup/flow/testing/flow_fixture.h"

namespace {
namespace check_and_repair_test {

namespace fs = std::filesystem;
using flow_testing::FlowTest;

// Gives the manager an empty current version after the base set-up, so that table holds just the
// rows a test adds through Current.
class CheckAndRepairTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        manager().ServerVersion = std::make_shared<NameTable>();
    }
    // The row in the table and the returned one are the same object, so a test can still change
    // its state after this call.
    ResItemPtr Current(const std::string& name, const std::string& body, bool onDisk) {
        auto row = Row(name, body);
        (*manager().ServerVersion)[name] = row;
        // A missing file that had been downloaded is one to repair.
        row->state = ResState::Downloaded;
        if (onDisk) Write(patches() / row->resHash, body);
        row->resFullPath = (patches() / row->resHash).string();
        return row;
    }
};

TEST_F(CheckAndRepairTest, NothingToRepairSucceedsInTheFirstPass) {
    Current("a", "alpha", true);
    CheckAndRepair flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_FALSE(flow.IsError());
    EXPECT_TRUE(listener_->Saw("CheckAndRepairSuccess"));
    // A row found lacking would have been announced with this count of one.
    EXPECT_FALSE(listener_->Saw("StartRepair 1"));
}

// Neither file is on disk, so the first pass has to fetch both before a later listing can come
// back empty.
TEST_F(CheckAndRepairTest, MissingFilesAreFetchedAndChecked) {
    const auto a = Current("a", "alpha", false);
    const auto b = Current("b", "beta", false);
    CheckAndRepair flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_FALSE(flow.IsError());
    EXPECT_TRUE(listener_->Saw("StartRepair 2"));
    EXPECT_TRUE(listener_->Saw("CheckAndRepairSuccess"));
    EXPECT_EQ(update_testing::ReadAll(patches() / a->resHash), "alpha");
    EXPECT_EQ(update_testing::ReadAll(patches() / b->resHash), "beta");
}

TEST_F(CheckAndRepairTest, AFileThatNeverArrivesFailsTheStep) {
    const auto a = Current("a", "alpha", false);
    // Replaces the answer for this one path, so the request ends in an error and not in a file to
    // check.
    server_.Serve(ContentPath(5, a->resHash), {404, ""});
    CheckAndRepair flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_TRUE(flow.IsError());
    EXPECT_TRUE(listener_->Saw("DownloadFail"));
    EXPECT_FALSE(fs::exists(patches() / a->resHash));
}

TEST_F(CheckAndRepairTest, CleanupKeepsOnlyWhatAVersionNeeds) {
    const auto kept = Current("kept", "kept", true);
    const auto pending = Current("pending", "pending", true);
    pending->state = ResState::NeedDownload;  // its file is not trusted
    // On disk and Downloaded like kept; only the shipped list set below makes its file deletable.
    const auto packed = Current("packed", "packed", true);
    AssetBundleMgr::ShippedBundleLists shipped;
    shipped.m_StreamingAssetsCaches["packed"] = packed->resHash;
    manager().SetShippedBundles(&shipped);
    // No row in either table has this hash, so nothing strikes the file from the candidates.
    Write(patches() / "stale0123456789abcdef0123456789ab", "old");
    // The next version changes one row and keeps another's hash.
    manager().NextServerVersion = std::make_shared<NameTable>();
    // A copy, so the new hash does not reach the current row, whose file must be kept too.
    auto changed = std::make_shared<RES_ITEM_DATA>(*kept);
    changed->resHash = Md5OfBytes("kept v2");
    (*manager().NextServerVersion)["kept"] = changed;
    Write(patches() / changed->resHash, "kept v2");
    auto sameHash = std::make_shared<RES_ITEM_DATA>(*pending);
    (*manager().NextServerVersion)["pending"] = sameHash;

    CheckUselessResources flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_FALSE(flow.IsError());
    EXPECT_TRUE(fs::exists(patches() / kept->resHash));
    EXPECT_TRUE(fs::exists(patches() / changed->resHash));
    // The next row with the same hash does not protect what the current row gives up.
    EXPECT_FALSE(fs::exists(patches() / pending->resHash));
    EXPECT_FALSE(fs::exists(patches() / "stale0123456789abcdef0123456789ab"));
    EXPECT_FALSE(fs::exists(patches() / packed->resHash)) << "the installed package holds it";
    // The manager was given the address of a local object, so the pointer is cleared before that
    // object goes away.
    manager().SetShippedBundles(nullptr);
}

TEST_F(CheckAndRepairTest, CleanupDeletesNothingWhileANextDocumentIsPrepared) {
    Write(patches() / "stale0123456789abcdef0123456789ab", "old");
    // Offers resource version 6 for application 1.8, which UpdateAppConfig then turns into the
    // next document.
    VersionControl::Instance().ProcessVersionControl(
        R"({"version":[{"appVer":"1.8","resources":[{"resVer":6}]}]})");
    AppConfig::UpdateAppConfig(std::string(), true);
    // Checks the guard's condition first: without a next document of non-zero resVer the stale
    // file would be deleted.
    ASSERT_TRUE(AppConfig::Instance().NextDocument());
    ASSERT_EQ(AppConfig::Instance().NextDocument()->resVer, 6);
    CheckUselessResources flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_TRUE(fs::exists(patches() / "stale0123456789abcdef0123456789ab"));
}

}  // namespace check_and_repair_test
}  // namespace
