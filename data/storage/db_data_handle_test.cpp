/*
 * Exercises the asynchronous row handles against a real database file: table creation, insert,
 * update, find and delete, then failure results and concurrent use. Each case opens its own
 * connection, initialises a handle on it and awaits the returned tasks. Writes run on a pool, but
 * their results are handed over through the main thread's queue, so a test has to let frames run
 * before it can see a task complete. The last case stores encoded farm blocks and decodes them
 * again.
 */
#include "data/storage/db_data_handle.h"

#include <gtest/gtest.h>

#include "data/storage/data_access_manager.h"
#include "data/storage/farm_scene_block_data.h"
#include "data/storage/testing/storage_fixture.h"

namespace storage {
namespace {
namespace db_data_handle_test {

struct Block : IDBBaseData<std::string> {
    std::string key;
    Blob datas;
    static const RowDescriptor& Descriptor() {
        static const RowDescriptor d("Block", {Column("key", &Block::key, kPrimaryKey), Column("datas", &Block::datas)});
        return d;
    }
};
struct Owner : IDBBaseData<std::string> {
    std::string key;
    int64_t score = 0;
    static const RowDescriptor& Descriptor() {
        static const RowDescriptor d("Owner", {Column("key", &Owner::key, kPrimaryKey), Column("score", &Owner::score)});
        return d;
    }
};

using Adapter = ConnectionWithLockAdapter<std::string>;
using BlockHandle = DBDataHandleAdapter<Block, std::string>;
using OwnerHandle = DBDataHandleAdapter<Owner, std::string>;

class HandleTest : public testing::StorageTest {
protected:
    std::shared_ptr<Adapter> Connect() { return std::make_shared<Adapter>(Path("h.db"), nullptr, Adapter::Handles{}); }
};

TEST_F(HandleTest, InitCreatesAMissingTableInTheBackgroundAndNotWhenPresent) {
    auto conn = Connect();
    BlockHandle h;
    // Init has to finish before rows are written, because the create is still running on the pool
    // when the call returns.
    auto init = h.Init(conn);
    EXPECT_FALSE(init.IsCompleted());  // the create runs on the pool
    Await(init);
    EXPECT_TRUE(conn->IsTableExist("Block"));

    BlockHandle again;
    EXPECT_TRUE(again.Init(conn).IsCompleted());  // nothing to create: done on the calling thread
}

TEST_F(HandleTest, ResultsArriveOnlyAfterAFrame) {
    auto conn = Connect();
    BlockHandle h;
    Await(h.Init(conn));
    auto main = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    // Sampled before the write starts, so growth of the queue shows that the pool has finished its
    // part.
    const size_t queued = main->Count();
    // The leading empty braces initialise the base class, which comes first in aggregate
    // initialisation; key and datas follow.
    auto write = h.InsertOrReplaceDataAsync(DbValue("a"), Block{{}, "a", Blob{1, 2, 3}});
    // The pool's answer waits in the main thread's queue: without a frame the result is still held back.
    while (main->Count() == queued) std::this_thread::yield();
    EXPECT_FALSE(write.IsCompleted());
    EXPECT_EQ(Await(write), 1);
    auto found = Await(h.FindDataAsync("a"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->datas, (Blob{1, 2, 3}));
    // A key without a row gives an empty result, not an error.
    EXPECT_FALSE(Await(h.FindDataAsync("missing")));
    EXPECT_EQ(Await(h.UpdateDataAsync(Block{{}, "a", Blob{9}})), 1);
    EXPECT_EQ(h.GetFirstData()->datas, Blob{9});
    EXPECT_EQ(Await(h.DeleteDataAsync("a")), 1);
    EXPECT_EQ(h.Count(), 0);
}

TEST_F(HandleTest, ClosedConnectionAndFailingWritesGiveDefaults) {
    auto conn = Connect();
    BlockHandle h;
    Await(h.Init(conn));
    // The handle was initialised while the table existed, so the next insert fails inside the
    // write itself. That failure is logged and turned into 0 changed rows.
    conn->DeleteTable<Block>();  // dropped behind the handle's back
    log_.Clear();
    EXPECT_EQ(Await(h.InsertOrReplaceDataAsync(DbValue("a"), Block{{}, "a", {}})), 0);
    EXPECT_TRUE(log_.Contains("SQLiteDBDataHandle Block WriteAsync Int32 Exception:"));

    // With the connection closed the same defaults come back, but nothing is logged by the handle.
    // The log is cleared first so that the message from the dropped table cannot count here.
    conn->Close();
    log_.Clear();
    EXPECT_FALSE(Await(h.FindDataAsync("a")));
    EXPECT_EQ(Await(h.InsertOrReplaceDataAsync(DbValue("a"), Block{{}, "a", {}})), 0);
    EXPECT_FALSE(log_.Contains("SQLiteDBDataHandle"));
}

TEST_F(HandleTest, TwoHandlesStartedInOneFrameBothComplete) {
    auto conn = Connect();
    BlockHandle blocks;
    OwnerHandle owners;
    Await(blocks.Init(conn));
    Await(owners.Init(conn));
    auto a = blocks.InsertOrReplaceDataAsync(DbValue("k"), Block{{}, "k", Blob{1}});
    auto b = owners.InsertOrReplaceDataAsync(DbValue("k"), Owner{{}, "k", 5});
    EXPECT_TRUE(PumpUntil([&] { return a.IsCompleted() && b.IsCompleted(); }));
    // Each insert changes one row in its own table, so 1 + 1 gives 2.
    EXPECT_EQ(a.Result() + b.Result(), 2);
}

TEST_F(HandleTest, PoolWritesAgainstMainThreadReads) {
    auto conn = Connect();
    OwnerHandle h;
    Await(h.Init(conn));
    std::vector<Framework::Tasks::Task<int>> writes;
    for (int i = 0; i < 40; ++i) {
        writes.push_back(h.InsertOrReplaceDataAsync(DbValue(std::to_string(i)), Owner{{}, std::to_string(i), i}));
        // Deletes hit keys at or below half of i: i = 9 removes "4", and the last one, i = 39,
        // removes "19".
        if (i % 3 == 0) writes.push_back(h.DeleteDataAsync(std::to_string(i / 2)));
        // Main-thread reads under the lock while the pool writes.
        auto g = conn->Lock();
        // Only the keys "0" to "39" are ever inserted, so 40 is the ceiling however the inserts
        // and deletes interleave.
        EXPECT_LE(h.Count(), 40);
        EXPECT_LE(h.GetAllData().size(), 40u);
    }
    EXPECT_TRUE(PumpUntil([&] {
        for (auto& w : writes)
            if (!w.IsCompleted()) return false;
        return true;
    }));
    // No delete reaches beyond "19", so "39" must survive with its score.
    auto found = Await(h.FindDataAsync("39"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->score, 39);
}

TEST_F(HandleTest, FarmSceneBlocksRoundTripTheirObjects) {
    auto conn = std::make_shared<ConnectionWithLockAdapter<uint32_t>>(Path("f.db"), nullptr,
                                                                      ConnectionWithLockAdapter<uint32_t>::Handles{});
    DBDataHandleAdapter<FarmSceneBlockSQLiteData, uint32_t> h;
    Await(h.Init(conn));
    FarmSceneBlockData block;
    block.blockId = 3;
    // The second id is above 2147483647, the signed 32-bit maximum, so a signed conversion on the
    // way would show up.
    block.datas = {{1, 100}, {2, 4000000000u}};
    // Init encodes datas into the buffer that Bytes returns, so it has to come after datas is
    // filled. Two objects give 8 + 2 * 8 = 24 bytes.
    block.Init();
    FarmSceneBlockSQLiteData row;
    row.key = 3;
    row.datas = block.Bytes();
    EXPECT_EQ(Await(h.InsertOrReplaceDataAsync(DbValue(3u), row)), 1);
    // datas stays unset here, which must read back as no list at all, not as an empty list.
    FarmSceneBlockSQLiteData empty;
    empty.key = 4;
    Await(h.InsertOrReplaceDataAsync(DbValue(4u), empty));

    auto back = Await(h.FindDataAsync(3));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DataToSceneBlockObjects(), block.datas);
    EXPECT_FALSE(Await(h.FindDataAsync(4))->DataToSceneBlockObjects());
    // The three blobs fail for different reasons: the first is shorter than the 8-byte header, the
    // second announces 2 objects (24 bytes) but has 9 bytes, and the third has the right length
    // for 0 objects but a wrong first byte.
    for (Blob bad : {Blob{}, Blob{'S', 'B', 'O', '1', 2, 0, 0, 0, 1}, Blob{'X', 'B', 'O', '1', 0, 0, 0, 0}}) {
        row.datas = bad;
        EXPECT_THROW(row.DataToSceneBlockObjects(), std::invalid_argument);
    }
}

}  // namespace db_data_handle_test
}  // namespace
}  // namespace storage
