/*
 * Exercises how UnsafeDataOperater takes over, replaces and releases BlobTable holders, first with
 * ready-made holders and then through asynchronous loads from real files. Counting records the two
 * hooks so that each path can be told apart by which of them ran. Both tests keep a memory check
 * around an inner block, so its verdict is read only after the operater and the local holders are
 * destroyed.
 */
#include "data/tables/unsafe_data_operater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/blob/home_data_blob.h"
#include "data/tables/home_table_samples.h"
#include "engine/testing/scratch_dir.h"

namespace config {
namespace {

using Row = HomeDataBlob::HomeDataCoverListBlob;
using NativeUtility::LoadingStatus;

class Counting : public UnsafeDataOperater<Row> {
public:
    void OnRequest() override { ++requests; }
    void OnLoadFinish() override { ++finishes; }
    int requests = 0, finishes = 0;
};

class UnsafeDataOperaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = engine::testing::ScratchDir("tessily_unsafe_data_");
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
        auto p = dir_ / name;
        // The temporary stream is closed at the end of this statement, so the later file_size
        // calls see the full length.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    static std::shared_ptr<BlobTable<Row>> Holder(const std::vector<int32_t>& ids, int& released) {
        auto h = std::make_shared<BlobTable<Row>>();
        auto bytes = samples::CoverList(ids);
        // The callback holds `released` by reference, so the counter must outlive the holder's
        // release.
        h->Init(bytes, "covers", [&released](const std::string&) { ++released; }, engine::Allocator::Persistent);
        return h;
    }
    std::filesystem::path dir_;
};

TEST_F(UnsafeDataOperaterTest, AdoptingReplacesAndGivesTheOldHolderBack) {
    engine::NativeMemoryCheck check;
    {
        Counting op;
        EXPECT_FALSE(op.isVaild());
        EXPECT_EQ(op.loadingStatus(), LoadingStatus::LS_NotStarted);
        int released = 0;
        op.Init(Holder({3, 4}, released));
        EXPECT_TRUE(op.isVaild());
        EXPECT_EQ(op.table()->CoverList()->Get(1)->CoverID(), 4);
        op.Init(Holder({5}, released));
        // Only the {3, 4} holder has gone back; the {5} holder is still in use.
        EXPECT_EQ(released, 1);
        EXPECT_EQ(op.table()->CoverList()->Get(0)->CoverID(), 5);
        EXPECT_EQ(op.requests, 2);
        EXPECT_EQ(op.finishes, 2);
        op.Init(std::shared_ptr<BlobTable<Row>>());  // nothing loaded
        EXPECT_EQ(released, 2);
        EXPECT_FALSE(op.isVaild());
        op.Init(Holder({6}, released));
        // `released` is declared after `op` and dies before it, so the last holder is given back
        // here while the counter still exists.
        op.Dispose();
        EXPECT_EQ(released, 3);
        EXPECT_FALSE(op.isVaild());
        EXPECT_EQ(op.table(), nullptr);
    }
    EXPECT_TRUE(check.Clean());
}

TEST_F(UnsafeDataOperaterTest, RequestWhileWaitingIsIgnoredAndReloadStartsFresh) {
    engine::NativeMemoryCheck check;
    {
        const std::string a = File("a.bin", samples::CoverList({7, 8}));
        const std::string b = File("b.bin", samples::CoverList({9}));
        NativeUtility::AsyncLoadManager loads;
        Counting op;
        op.Request(a, static_cast<int32_t>(std::filesystem::file_size(a)), loads);
        auto first = op.blobTable();
        // The first load is still pending, so b.bin is not taken up: the holder and request count
        // stay the same, and the finished table starts with 7, not 9.
        op.Request(b, static_cast<int32_t>(std::filesystem::file_size(b)), loads);
        EXPECT_EQ(op.blobTable(), first);
        EXPECT_EQ(op.requests, 1);
        while (first->status() != LoadingStatus::LS_Completed) {
            loads.Update();
            engine::AsyncReadManager::WaitIdle();
        }
        ASSERT_TRUE(op.isVaild());
        EXPECT_EQ(op.loadingStatus(), LoadingStatus::LS_Completed);
        EXPECT_EQ(op.table()->CoverList()->Get(0)->CoverID(), 7);
        EXPECT_EQ(op.finishes, 0);  // the owner watches the status on this path

        op.LoadInEditor(loads, b, static_cast<int32_t>(std::filesystem::file_size(b)));
        // `first` still shares ownership of the old holder, so the new one cannot reuse its
        // address, and the old one can be seen turning invalid.
        EXPECT_NE(op.blobTable(), first);
        EXPECT_FALSE(first->isVaild());
        ASSERT_TRUE(op.isVaild());
        EXPECT_EQ(op.table()->CoverList()->Get(0)->CoverID(), 9);
        EXPECT_EQ(op.finishes, 1);

        // A file that is no table ends the wait with an invalid holder.
        const std::string junk = File("junk.bin", std::vector<uint8_t>(16, 0xAB));
        op.LoadInEditor(loads, junk, 16);
        EXPECT_FALSE(op.isVaild());
        op.Dispose();
    }
    EXPECT_TRUE(check.Clean());
}

}  // namespace
}  // namespace config
