// The download checkout over a scratch downloaded-content folder.

#include <gtest/gtest.h>

#include "startup/update/md5_file.h"
#include "startup/update/testing/update_fixture.h"
#include "runtime/logging/zb_debug.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "startup/update/update_manager.h"

namespace {
namespace download_checkout_test {

namespace fs = std::filesystem;

class CheckoutTest : public update_testing::UpdateTest {
protected:
    // Returns the shared row, so a test can read its state after the manager has changed it
    // through the table.
    ResItemPtr Add(NameTable& t, const std::string& name, const std::string& hash, int32_t size,
                   ResState state = ResState::None) {
        auto row = std::make_shared<RES_ITEM_DATA>();
        row->resName = name;
        row->resHash = hash;
        row->resSize = size;
        row->state = state;
        t[name] = row;
        return row;
    }
    // 32 equal characters, the length of an MD5 text; different arguments give different hashes.
    static std::string H(char c) { return std::string(32, c); }
};

// Of the four files only "b" may remain in the table: "a.bundle" is condemned by its marker, the
// marker itself is no content, and the version file is left out.
TEST_F(CheckoutTest, ScanDropsUnfinishedDownloadsAndVersionFiles) {
    Write(patches() / "a.bundle", "aa");
    Write(patches() / "a.bundle.dfft", "");
    // Lies in a subfolder to show that the scan is recursive and that the key is the bare name
    // "b".
    Write(patches() / "sub" / "b", "bbb");
    Write(patches() / "Version5.txt", "5\n");
    auto table = UpdateManager::GetAssetBundleFiles(patches().string());
    EXPECT_EQ(table.size(), 1u);
    ASSERT_TRUE(table.count("b"));
    EXPECT_EQ(table.at("b").length, 3);
    EXPECT_FALSE(fs::exists(patches() / "a.bundle"));
    EXPECT_FALSE(fs::exists(patches() / "a.bundle.dfft"));
    EXPECT_TRUE(UpdateManager::GetAssetBundleFiles((patches() / "none").string()).empty());
}

TEST_F(CheckoutTest, StateUpdateNeedsTheRightLength) {
    Write(patches() / "Version5.txt", "5\np\n");
    auto& m = UpdateManager::GetInstance();
    ASSERT_TRUE(m.Init({}));
    auto rows = std::make_shared<NameTable>();
    auto ok = Add(*rows, "ok", H('1'), 3);
    // The row names 9 bytes but its file below has 3. Starting from Downloading, not None, shows
    // that the mismatch leaves the state untouched.
    auto shortFile = Add(*rows, "short", H('2'), 9, ResState::Downloading);
    // The update marks a downloaded row through SetServerVersionState by name, so the manager is
    // given the same rows first.
    m.SetServerVersion(rows, std::make_shared<GroupTable>());
    Write(patches() / H('1'), "abc");
    Write(patches() / H('2'), "abc");
    m.UpdateServerVersionState(*rows, UpdateManager::GetAssetBundleFiles(patches().string()));
    EXPECT_EQ(ok->state, ResState::Exist);
    EXPECT_EQ(ok->resFullPath, (patches() / H('1')).string());
    EXPECT_EQ(shortFile->state, ResState::Downloading);
}

// The state update of the local version table is timed on the start-up
// stream: its start, the folder scan's start and end, its end.
TEST_F(CheckoutTest, TheStateUpdateRecordsItsMomentsOnTheStartUpStopwatch) {
    Write(patches() / "Version5.txt", "5\np\n");
    Write(patches() / "x", "x");
    auto& m = UpdateManager::GetInstance();
    ASSERT_TRUE(m.Init({}));
    ProcessStreamWatchManager* watch = ProcessStreamWatchManager::Instance();
    watch->ResetForTests();
    // The template for 1008 is just the placeholder, so the recorded texts can be compared with
    // those the code passes.
    const std::string table = ProcessStreamWatchManager::BuildTable({{1, "Start", 0}, {1008, "{0}", 0}});
    watch->SetTableSource([table] { return std::optional<std::string>(table); });
    watch->BeginStreamWatch(1);
    m.UpdateServerVersionState();
    std::vector<std::string> moments;
    // Copied out before the reset below, so that the comparison does not depend on the watch any
    // more.
    for (const auto& moment : watch->Moments()) moments.push_back(moment.des);
    watch->ResetForTests();
    // The count is 2 because "x" and Version5.txt are both counted, though the version file never
    // enters the table.
    EXPECT_EQ(moments, (std::vector<std::string>{"UpdateServerVersionState start", "GetAssetBundleFiles start",
                                                 "GetAssetBundleFiles end count = 2", "UpdateServerVersionState end"}));
}

// Runs the full checkout twice, with the log switch off and on, then the light one over the same
// tables. "shared" has the same hash in both versions, which is where the two kinds of checkout
// differ.
TEST_F(CheckoutTest, FullCheckoutListsSharedRowsOnceAndLightCheckoutTwice) {
    Write(patches() / "Version5.txt", "5\np\n");
    auto& m = UpdateManager::GetInstance();
    ASSERT_TRUE(m.Init({}));
    NameTable current, next;
    Add(current, "shared", H('3'), 10, ResState::NeedDownload);
    // Marked as needed but with size 0, so AddDownloadInfo must drop it.
    Add(current, "zero", H('4'), 0, ResState::NeedDownload);
    auto repair = Add(current, "repair", H('5'), 4);
    // No file is written for this hash, so the repair flag alone must bring the row into the list.
    repair->isRepair = true;
    auto present = Add(current, "present", H('6'), 2);
    Add(next, "shared", H('3'), 10, ResState::NeedDownload);
    // The manager gets a copy of the table with the same row objects, so state changes made on its
    // side show in current.
    m.SetServerVersion(std::make_shared<NameTable>(current), nullptr);
    Write(patches() / H('6'), "pp");
    // No row has this hash, so the file stays unclaimed.
    Write(patches() / "obsolete", "old");
    ZBDebug::EnableLog = false;
    auto files = UpdateManager::GetAssetBundleFiles(patches().string());
    m.CheckoutFileFull(current, &next, files);
    EXPECT_TRUE(fs::exists(patches() / "obsolete")) << "no deletion with the log switch off";
    ZBDebug::EnableLog = true;
    // The first checkout turned this row to NeedDownload. Setting it back makes the second one go
    // through the missing-repair branch again.
    repair->state = ResState::None;
    // Scanned anew because the first checkout struck the claimed entries from the table.
    files = UpdateManager::GetAssetBundleFiles(patches().string());
    const auto& list = m.CheckoutFileFull(current, &next, files);
    ASSERT_TRUE(list);
    std::vector<std::string> names;
    for (const auto& r : *list) names.push_back(r->resName);
    // The expected order is that of the Add calls.
    EXPECT_EQ(names, (std::vector<std::string>{"shared", "repair"})) << "size 0 is never listed";
    EXPECT_EQ(present->state, ResState::Exist);
    // "shared" was taken out of the next table's copy as a duplicate, so nothing is left to list;
    // either an unset or an empty list will do.
    EXPECT_TRUE(!m.GetNextDownloadList()->NeedDownloadList() || m.GetNextDownloadList()->NeedDownloadList()->empty());
    // The file of "present" was struck out as claimed. The entry for "obsolete" stays in the table
    // even though its file is deleted from the disk.
    EXPECT_EQ(files.size(), 1u) << "only the unclaimed file is obsolete";
    EXPECT_FALSE(fs::exists(patches() / "obsolete"));
    EXPECT_TRUE(fs::exists(patches() / H('6')));
    m.RefreshResourceState();
    EXPECT_EQ(m.m_resourceState, ResourceCheckResult::ResourceUpdate);


    m.CheckoutFileDownloadState(current, &next);
    ASSERT_TRUE(m.GetNextDownloadList()->NeedDownloadList());
    // The light checkout does not remove duplicates, so "shared" now stands in the next list too.
    EXPECT_EQ(m.GetNextDownloadList()->NeedDownloadList()->size(), 1u);

    // An empty table lists nothing, so the optional stays unset and the state must change from
    // ResourceUpdate to ResourceFull.
    NameTable none;
    m.CheckoutFileDownloadState(none, nullptr);
    m.RefreshResourceState();
    EXPECT_EQ(m.m_resourceState, ResourceCheckResult::ResourceFull);
}

}  // namespace download_checkout_test
}  // namespace
