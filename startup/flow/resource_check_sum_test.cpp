// The content checksum step: slices over the tasks, the verdict per file and
// what happens to the files that fail.

#include "startup/flow/resource_check_sum.h"

#include <gtest/gtest.h>

#include "engine/player_prefs.h"
#include "startup/flow/testing/flow_fixture.h"

namespace {
namespace resource_check_sum_test {

namespace fs = std::filesystem;
using flow_testing::FlowTest;
using AssetBundleMgr::AssetBundleUtility;

// Covers the three shapes of a split: more items than tasks, fewer items than tasks, and no items.
TEST(ResourceCheckSumSlices, NearEqualContiguousSlices) {
    using S = std::vector<std::pair<size_t, size_t>>;
    // 10 / 8 is 1 with 2 left over, so the first two slices hold two items and the other six hold
    // one.
    EXPECT_EQ(ResourceCheckSum::Slices(10, 8), (S{{0, 2}, {2, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}));
    // Tasks left without work get the empty range {3, 3} rather than no entry, so the number of
    // slices equals the number of tasks.
    EXPECT_EQ(ResourceCheckSum::Slices(3, 8), (S{{0, 1}, {1, 2}, {2, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}));
    EXPECT_EQ(ResourceCheckSum::Slices(0, 2), (S{{0, 0}, {0, 0}}));
}

class CheckSumTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Must follow the base setup, which resets the bundle paths.
        AssetBundleUtility::LocalAssetBundlePath() = patches().string();
    }
    // A bundle file named by the MD5 of claimed, holding bytes.
    fs::path Bundle(const std::string& name, const std::string& claimed, const std::string& bytes) {
        // The name takes its MD5 from claimed and the content comes from bytes, so unequal
        // arguments give a file that must fail. The "sub" folder makes the listing descend below
        // its root.
        const fs::path p = patches() / "sub" / (name + "_" + Md5OfBytes(claimed) + ".bundle");
        Write(p, bytes);
        return p;
    }
};

TEST_F(CheckSumTest, ThreadedCheckGivesEachFileItsVerdict) {
    const auto good = Bundle("good", "content", "content");
    const auto bad = Bundle("bad", "content", "tampered");
    const auto emptyOk = Bundle("emptyok", "", "");
    const auto emptyBad = Bundle("emptybad", "something", "");
    Write(patches() / "noprefix.bundle", "x");
    Write(patches() / "_leading.bundle", "x");
    auto infos = ResourceCheckSum::GetBundleInfosInDirectory(patches().string());
    ASSERT_EQ(infos.size(), 4u);  // names without "_", or starting with it, are never hashed
    // A file that vanished after the listing fails, and the check still ends.
    ResourceCheckSum::BundleInfo gone;
    // This file is never written; its record is added by hand after the listing.
    gone.path = (patches() / "gone_0123456789abcdef0123456789abcdef.bundle").string();
    gone.md5 = "0123456789abcdef0123456789abcdef";
    infos.push_back(gone);
    auto check = ResourceCheckSum::CheckMd5NewMul(infos, 8);
    check->Wait();
    ASSERT_TRUE(check->Done());
    std::vector<std::string> failed;
    for (const auto& f : check->Failed()) failed.push_back(fs::path(f.path).filename().string());
    // Directory order is not fixed, so the names are sorted before the comparison; the expected
    // list is written in sorted order.
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::string>{bad.filename().string(), emptyBad.filename().string(),
                                                fs::path(gone.path).filename().string()}));
    // Four listed files and the vanished one make 5 records for 8 tasks, so the first five tasks
    // check one each. The file that cannot be read counts as checked too.
    EXPECT_EQ(check->counts(), (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0}));
}

TEST_F(CheckSumTest, ThreadedStepDeletesFailedFilesAndClearsTheRequest) {
    const auto good = Bundle("good", "content", "content");
    const auto bad = Bundle("bad", "content", "tampered");
    auto row = std::make_shared<RES_ITEM_DATA>();
    row->resName = "bad";
    row->resHash = bad.filename().string();
    // Starts as Downloaded, so that the NeedDownload expected further down shows a change made by
    // the step.
    row->state = ResState::Downloaded;
    manager().ServerVersion = std::make_shared<NameTable>();
    (*manager().ServerVersion)["bad"] = row;

    {
        // Not requested: nothing is checked and the listener hears nothing.
        ResourceCheckSum flow;
        ASSERT_TRUE(RunFlow(flow));
        EXPECT_TRUE(fs::exists(bad));
        EXPECT_FALSE(listener_->Saw("ResourceCheckSumFinished"));
    }
    engine::PlayerPrefs::SetInt(AssetBundleUtility::RESOURCE_CHECKSUM_KEY, 1);
    ResourceCheckSum flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_FALSE(flow.IsError());
    EXPECT_TRUE(flow.isDone());
    EXPECT_TRUE(fs::exists(good));
    EXPECT_FALSE(fs::exists(bad));
    EXPECT_EQ(row->state, ResState::NeedDownload);
    EXPECT_TRUE(listener_->Saw("CheckFileFail"));
    EXPECT_TRUE(listener_->Saw("ResourceCheckSumFinished"));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AssetBundleUtility::RESOURCE_CHECKSUM_KEY, -1), 0);
}

TEST(ResourceCheckSumRemove, KeepsOrderAndOnlyTheKept) {
    // The 2 moves from index 2 to 1 and the 3 from index 4 to 2; the resize to 3 then drops the
    // tail.
    const auto kept = ResourceCheckSum::Remove(std::vector<int>{1, 0, 2, 0, 3}, [](int v) { return v == 0; });
    EXPECT_EQ(kept, (std::vector<int>{1, 2, 3}));
}

}  // namespace resource_check_sum_test
}  // namespace
