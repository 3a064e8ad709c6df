/*
 * Drives the save queue through ArchiveDataManager, against a real SQLite file, and checks three
 * things: when a job's task completes, what its callback hears, and which rows remain. The fixture
 * opens one manager for each test; the tests then enter jobs and read rows back by table type and
 * key. Entering a job on an idle queue finishes it before the call returns, so some tests check
 * the task directly while others await it. The last two tests work as a pair: one runs as a child
 * process that writes without end, the other kills it repeatedly and inspects the database file.
 */
#include "data/storage/save_data_queue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "data/storage/archive_data_manager.h"
#include "data/storage/testing/child_process.h"
#include "data/storage/testing/storage_fixture.h"

namespace ArchiveSQL {
namespace {
namespace save_data_queue_test {

namespace fs = std::filesystem;
using storage::Blob;

using storage::testing::Legacy;
using storage::testing::Modify;

class SaveQueueTest : public storage::testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The base SetUp has to run before the manager is requested, and the manager's own start
        // is awaited so that each test begins with an initialised store.
        m = Global::Singleton::GetInstance<ArchiveDataManager>();
        Await(m->AwaitInit());
    }
    // Tests pass 0 for the rows built by Legacy and 2 for those built by Modify.
    bool Has(int32_t table, int64_t key) { return m->GetArchiveDataByTypeKey(table, key) != nullptr; }
    std::shared_ptr<ArchiveDataManager> m;
};

TEST_F(SaveQueueTest, AnIdleQueueRunsTheJobInsideTheCall) {
    std::vector<bool> heard;
    auto t = m->RunInTransactionForUpdateDataAsync([&](bool ok) { heard.push_back(ok); },
                                                    {Legacy(1, {1}), Legacy(2, {2})}, {Modify(1, 1)}, false);
    // No Pump or Await comes before this check: with nothing ahead of it, the job runs to its end
    // inside the call.
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(Has(0, 1) && Has(0, 2) && Has(2, 1));
    EXPECT_FALSE(m->saveDataQueue().processing());
    // Records go back to their pools.
    EXPECT_EQ(m->saveDataQueue().saveDataPoolManager().UpdateSaveDataPool->ActiveCount(), 0);
    EXPECT_EQ(m->saveDataQueue().saveDataPoolManager().UpdateSaveDataPool->Count(), 1);
}

TEST_F(SaveQueueTest, AJobEnteredFromACallbackRunsInTheSameDrain) {
    std::vector<std::string> order;
    Framework::Tasks::Task<void> inner;
    auto outer = m->RunInTransactionForUpdateVersionDataAsync(
        [&](bool ok) {
            order.push_back(ok ? "first" : "first failed");
            inner = m->RunInTransactionForClearSQLiteOldDataAsync([&](bool ok2) { order.push_back(ok2 ? "second" : "x"); });
            // The outer job is still running its callback here, so the inner one can merely wait
            // in the queue.
            EXPECT_FALSE(inner.IsCompleted());
        },
        Legacy(9, {9}), Modify(9, 1));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(outer.IsCompleted());
    // The second job has already run, as the order list shows, but its task completes only when
    // the main thread is pumped.
    EXPECT_FALSE(inner.IsCompleted());
    Pump();
    EXPECT_TRUE(inner.IsCompleted());
    EXPECT_FALSE(Has(0, 9));  // the second job cleared it
}

TEST_F(SaveQueueTest, AFailingJobLeavesNothingAndIsToldFalseOnce) {
    std::vector<bool> heard;
    // The third row has the wrong class: the job fails after two rows were written.
    Await(m->RunInTransactionForUpdateDataAsync([&](bool ok) { heard.push_back(ok); },
                                                {Legacy(1, {1}), Legacy(2, {2}), Modify(3, 3)}, {}, false));
    // Exactly one entry also rules out a second call after the rollback.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_FALSE(Has(0, 1) || Has(0, 2));
    EXPECT_FALSE(m->IsInTransaction());

    // A throwing callback ends its own job only; the next job still runs.
    Await(m->RunInTransactionForUpdateDataAsync([](bool) { throw std::runtime_error("script error"); },
                                                {Legacy(4, {4})}, {}, false));
    Await(m->RunInTransactionForUpdateDataAsync([&](bool ok) { heard.push_back(ok); }, {Legacy(5, {5})}, {}, false));
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // Row 4 stands although its callback threw: the callback is told after the commit, so its
    // exception can't undo the saved data.
    EXPECT_TRUE(Has(0, 4) && Has(0, 5));

    // A work that throws something that is no std::exception is still rolled back.
    bool ran = false;
    auto direct = m->RunInTransactionInternal([&](bool) {
        ran = true;
        m->InsertArchiveData(0, Legacy(6, {6}));
        throw 42;
    });
    // Tells a work that ran and was rolled back from one that was not started, since both would
    // leave row 6 missing.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(direct.Result());
    EXPECT_FALSE(Has(0, 6));

    // A runner started inside another's work fails alone and leaves the outer work standing.
    bool innerOk = true;
    auto outer = m->RunInTransactionInternal([&](bool) {
        m->InsertArchiveData(0, Legacy(7, {7}));
        innerOk = m->RunInTransactionInternal([](bool) {}).Result();
    });
    EXPECT_FALSE(innerOk);
    EXPECT_TRUE(outer.Result());
    EXPECT_TRUE(Has(0, 7));
}

TEST_F(SaveQueueTest, AClosedConnectionDropsJobsUnheard) {
    m->m_connection->Close();
    int calls = 0;
    auto cb = [&](bool) { ++calls; };
    // The tasks must still complete, or a caller awaiting a dropped job would wait forever; the
    // callback count stays at 0.
    EXPECT_TRUE(m->RunInTransactionForClearSQLiteOldDataAsync(cb).IsCompleted());
    EXPECT_TRUE(m->RunInTransactionForResetModifySyncData(cb).IsCompleted());
    EXPECT_TRUE(m->RunInTransactionForUpdateDataAsync(cb, {Legacy(1, {})}, {}, true).IsCompleted());
    EXPECT_EQ(calls, 0);
}

TEST_F(SaveQueueTest, ServerDataMarksTheIdentifierOnce) {
    bool ok = false;
    Await(m->RunInTransactionForUpdateDataAsync([&](bool r) { ok = r; }, {Legacy(1, {1})}, {}, true));
    ASSERT_TRUE(ok);
    auto id = m->GetIdentifierData();
    EXPECT_TRUE(id->HaveData);
    // Copied by value, so the comparison below doesn't depend on what the second save does to the
    // identifier row.
    const int64_t guid = id->GUID;
    Await(m->RunInTransactionForUpdateDataAsync([](bool) {}, {Legacy(1, {2})}, {}, true));
    EXPECT_EQ(m->GetIdentifierData()->GUID, guid);

    // Taking all data from the server writes a new identifier each time.
    Await(m->RunInTransactionForCheckPullAllCustomDataToSQ([&](bool r) { ok = r; }, {Legacy(2, {2})}, {Modify(2, 5)}));
    EXPECT_TRUE(ok);
    const int64_t g1 = m->GetIdentifierData()->GUID;
    // Both lists are empty, which shows that the new identifier doesn't depend on any rows
    // arriving.
    Await(m->RunInTransactionForCheckPullAllCustomDataToSQ([](bool) {}, {}, {}));
    EXPECT_NE(m->GetIdentifierData()->GUID, g1);
    EXPECT_NE(g1, guid);

    // Clearing old data keeps the identifier.
    Await(m->RunInTransactionForClearSQLiteOldDataAsync([](bool) {}));
    EXPECT_FALSE(Has(0, 2));
    EXPECT_TRUE(m->CheckIsArchiveExist(1, 0));
}

TEST_F(SaveQueueTest, ResetModifySyncBeforeAnyReadChangesNothing) {
    Await(m->RunInTransactionForUpdateDataAsync([](bool) {}, {Legacy(1, {1})}, {Modify(1, 1)}, false));
    bool ok = false;
    Await(m->RunInTransactionForResetModifySyncData([&](bool r) { ok = r; }));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::dynamic_pointer_cast<TableModifyData>(m->GetArchiveDataByTypeKey(2, 1))->needSync);
    // The reset clears needSync only after this read. The first reset reported success yet left
    // the flag set; the one after the read clears it.
    ASSERT_TRUE(m->GetSyncData());
    Await(m->RunInTransactionForResetModifySyncData([&](bool r) { ok = r; }));
    EXPECT_FALSE(std::dynamic_pointer_cast<TableModifyData>(m->GetArchiveDataByTypeKey(2, 1))->needSync);
}

TEST(TransactionOrders, TwoThreadsKeepTheirOrder) {
    ArchiveDataManager::TransactionOrder o;
    // The orders are reached through static methods, so whatever earlier code left behind is
    // drained before counting.
    while (ArchiveDataManager::TryTakeTransactionOrder(o)) {
    }
    EXPECT_FALSE(ArchiveDataManager::TryTakeTransactionOrder(o));
    EXPECT_EQ(o.first, 0);
    EXPECT_TRUE(o.second.empty());
    auto push = [](uint8_t thread) {
        // Each order carries its thread's number as its single byte and a counter from 1 to 500 as
        // its first value.
        for (uint16_t i = 1; i <= 500; ++i) ArchiveDataManager::PushTransactionToThread(i, {thread});
    };
    std::thread a(push, 1), b(push, 2);
    a.join();
    b.join();
    EXPECT_EQ(ArchiveDataManager::TransactionOrderCount(), 1000u);
    // Indexed by thread number, with slot 0 unused. The threads may interleave freely: taking 1
    // from thread 2 right after 5 from thread 1 is compared with last[2], which is 0, and passes.
    uint16_t last[3] = {0, 0, 0};
    while (ArchiveDataManager::TryTakeTransactionOrder(o)) {
        const uint8_t thread = o.second.at(0);
        EXPECT_EQ(o.first, last[thread] + 1);
        last[thread] = o.first;
    }
    EXPECT_EQ(last[1], 500);
    EXPECT_EQ(last[2], 500);
}

// The writer child of the fault test: runs eight-row save jobs until killed.
TEST_F(SaveQueueTest, FaultWriterChild) {
    const char* folder = std::getenv("TESSILY_SAVE_FAULT_DIR");
    if (!folder) GTEST_SKIP() << "runs only as the fault test's child";
    // SetUp has already built a manager for this test's own folder. It is torn down and the data
    // folder switched before a new one is requested, so the child writes where the parent will
    // look.
    m->OnDestroy();
    Global::Singleton::ResetForTests();
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    ArchiveDataManager::DataDir(folder);
    m = Global::Singleton::GetInstance<ArchiveDataManager>();
    Await(m->AwaitInit());
    const fs::path marker = fs::path(folder) / "started";
    for (int64_t n = 1;; ++n) {
        // Written once the first job has returned, so the parent starts its kill delay with at
        // least one job done.
        if (n == 2) std::ofstream(marker) << "1";
        std::vector<ArchiveRow> rows, mods;
        for (uint32_t t = 1; t <= 8; ++t) {
            // The rows carry the low byte of n and the modify rows n itself, so the parent can
            // match them: job 300 fills its blobs with 44 and stores 300, and 300 % 256 is 44.
            rows.push_back(Legacy(t, Blob(3000, static_cast<uint8_t>(n))));
            mods.push_back(Modify(t, n));
        }
        m->RunInTransactionForUpdateDataAsync([](bool) {}, rows, mods, false);
    }
}

TEST_F(SaveQueueTest, AKilledWriterLeavesWholeJobs) {
    const fs::path folder = root / "fault";
    // The fixed seed gives the same series of delays, 0 to 99 ms, on each run.
    std::mt19937 rng(7);
    int sawRows = 0;
    for (int round = 0; round < 12; ++round) {
        // The folder is kept between rounds, so each new child opens the database that the
        // previous kill left behind.
        storage::testing::SelfTestChild child("SaveQueueTest.FaultWriterChild",
                                              "TESSILY_SAVE_FAULT_DIR=" + folder.string());
        ASSERT_GT(child.pid(), 0);
        ASSERT_TRUE(storage::testing::WaitForMarker(folder / "started"));
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 100));
        child.KillAndReap();
        // Removed after the kill, so that the next round waits for its own child's marker.
        fs::remove(folder / "started");

        const std::string db = (folder / "archiveData.ga").string();
        if (!fs::exists(db)) continue;
        sqlite3* h = nullptr;
        // Opened for writing because the killed child may leave a write-ahead log that SQLite has
        // to recover first.
        ASSERT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Joins the first column of each row, ending each with a semicolon; a statement that can't
        // be prepared gives an empty string.
        auto text = [&](const char* sql) {
            sqlite3_stmt* s = nullptr;
            std::string out;
            if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK)
                while (sqlite3_step(s) == SQLITE_ROW) out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + ";";
            sqlite3_finalize(s);
            return out;
        };
        EXPECT_EQ(text("PRAGMA integrity_check"), "ok;") << "round " << round;
        // One value per table, the same in both: every job landed whole or not at all.
        const std::string legacy = text("SELECT DISTINCT hex(substr(archiveData, 1, 1)) || ':' || length(archiveData) FROM LegacyData");
        const std::string counts = text("SELECT COUNT(*) FROM LegacyData");
        const std::string mods = text("SELECT DISTINCT modifyCumulative % 256 FROM TableModifyData");
        if (counts != "0;") {
            ++sawRows;
            EXPECT_EQ(counts, "8;") << "round " << round;
            EXPECT_EQ(std::count(legacy.begin(), legacy.end(), ';'), 1) << legacy;
            EXPECT_EQ(std::count(mods.begin(), mods.end(), ';'), 1) << mods;
            // For job 300 legacy is "2C:3000;" and mods is "44;": hex 2C is 44, so both tables
            // come from the same job.
            EXPECT_EQ(std::stoi(legacy.substr(0, 2), nullptr, 16), std::stoi(mods)) << legacy << " " << mods;
        }
        sqlite3_close(h);
    }
    // Without this the test would pass even if no round had found a saved row.
    EXPECT_GT(sawRows, 0);
}

}  // namespace save_data_queue_test
}  // namespace
}  // namespace ArchiveSQL
