#include "services/tracking/event_tracker_mgr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "data/storage/testing/storage_fixture.h"
#include "runtime/core/thread_pool.h"
#include "services/files/file_manager.h"

namespace Tracking {
namespace {
namespace event_tracker_mgr_test {

namespace fs = std::filesystem;

class EventTrackerTest : public storage::testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        FileManager::ResetForTests();
        EventTrackerMgr::m_trackerPath("");
    }
    void TearDown() override {
        if (mgr) mgr->OnDestroy();
        mgr.reset();
        StorageTest::TearDown();
    }
    void Start() {
        mgr = Global::Singleton::GetInstance<EventTrackerMgr>();
        Await(mgr->AwaitInit());
        ASSERT_TRUE(mgr->IsInitialized());
    }
    void Drained() {
        EXPECT_TRUE(PumpUntil([&] { return !mgr->Draining() && mgr->QueuedCount() == 0; }));
    }
    std::string DbFile() const { return (fs::path(FileManager::dataDir()) / "tracking" / "trackerData.ga").string(); }
    std::shared_ptr<EventTrackerMgr> mgr;
};

TEST_F(EventTrackerTest, EventsBeforeStartAreDroppedAndLaterOnesKeepTheirOrder) {
    // Every pool worker is held, so the tables cannot be ready before the early calls.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<unsigned> held{0};
    const unsigned workers = Framework::Tasks::ThreadPool::ThreadCount();
    for (unsigned i = 0; i < workers; ++i)
        Framework::Tasks::ThreadPool::Post([&held, released] {
            held.fetch_add(1);
            released.wait();
        });
    while (held.load() < workers) std::this_thread::yield();
    mgr = Global::Singleton::GetInstance<EventTrackerMgr>();
    mgr->AddNewRecordToSQL("{\"early\":1}", 1, 1, true, 1);  // before the tables are ready
    EXPECT_FALSE(mgr->GetRecordDataFromSQL(10));
    EXPECT_FALSE(mgr->UpdateNotCompleteData("u", "").Result());
    release.set_value();
    Await(mgr->AwaitInit());
    EXPECT_TRUE(fs::exists(DbFile()));
    EXPECT_EQ(mgr->QueuedCount(), 0u);

    for (int i = 1; i <= 3; ++i) mgr->AddNewRecordToSQL("{\"n\":" + std::to_string(i) + "}", i, i, true, 5);
    Drained();
    auto rows = *mgr->GetRecordDataFromSQL(10);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->recordKey, static_cast<int64_t>(i + 1));
        if (i) {
            EXPECT_GT(rows[i]->id, rows[i - 1]->id);
        }
        EXPECT_FALSE(rows[i]->send);
    }
    EXPECT_EQ(Await(mgr->GetRecordDataFromSQLAsync(2))->size(), 2u);
}

TEST_F(EventTrackerTest, TheSizeCapPrunesHighPriorities) {
    Start();
    mgr->TestCount(5, 2);
    for (int i = 0; i < 5; ++i) mgr->AddNewRecordToSQL("{}", 0, i, true, 100);
    Drained();
    EXPECT_EQ(mgr->trackerArchive()->GetTotalCount(), 3);
    auto rows = *mgr->GetRecordDataFromSQL(10);
    EXPECT_EQ(rows.front()->id, 3);

    // Low priorities are never pruned: the table keeps growing.
    mgr->TestCount(3, 2);
    auto* tracker = mgr->trackerArchive().get();
    tracker->DeleteTopDataCount(100);
    for (int i = 0; i < 6; ++i) mgr->AddNewRecordToSQL("{}", 0, i, true, 10);
    Drained();
    EXPECT_EQ(tracker->GetTotalCount(), 6);
}

TEST_F(EventTrackerTest, StampingTheUserIdentity) {
    Start();
    EXPECT_TRUE(Await(mgr->UpdateNotCompleteData("u1", "")));
    for (int i = 0; i < 120; ++i) mgr->AddNewRecordToSQL("{\"n\":" + std::to_string(i) + ",\"adid\":\"old\"}", 0, i, false, 1);
    Drained();
    EXPECT_TRUE(mgr->GetRecordDataFromSQL(200)->empty());
    EXPECT_FALSE(Await(mgr->UpdateNotCompleteData("u1", "")));
    EXPECT_FALSE(Await(mgr->UpdateNotCompleteData("u1", "ad'9")));
    EXPECT_TRUE(Await(mgr->UpdateNotCompleteData("u1", "")));
    auto rows = *mgr->GetRecordDataFromSQL(200);
    ASSERT_EQ(rows.size(), 120u);
    auto first = nlohmann::json::parse(rows[0]->jsonData);
    EXPECT_EQ(first["user_id"], "u1");
    EXPECT_EQ(first["adid"], "old");
    EXPECT_EQ(first["n"], 0);
    EXPECT_EQ(nlohmann::json::parse(rows[60]->jsonData)["adid"], "ad'9");

    // Text that is no JSON object fails the task.
    mgr->AddNewRecordToSQL("[1,2]", 0, 0, false, 1);
    Drained();
    auto bad = mgr->UpdateNotCompleteData("u", "");
    PumpUntil([&] { return bad.IsCompleted(); });
    EXPECT_TRUE(bad.IsFaulted());
}

TEST_F(EventTrackerTest, SendBookkeepingAndTypedAccess) {
    Start();
    mgr->AddNewRecordToSQL("{}", 0, 1, true, 1);
    mgr->AddNewRecordToSQL("{}", 0, 2, true, 1);
    Drained();
    auto rows = *mgr->GetRecordDataFromSQL(10);
    mgr->SetRecordDataFromSQLSendTime(rows);
    Await(mgr->AddRecordDataFromSQLSendCount(rows));
    Await(mgr->AddRecordDataFromSQLReceiveCount(rows));
    auto stored = *mgr->GetRecordDataFromSQL(10);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_GT(stored[0]->sendTime, 0);
    EXPECT_EQ(stored[0]->sendTime, stored[1]->sendTime);
    for (auto& r : stored) EXPECT_EQ(r->sendCount + r->receiveCount, 2);

    EXPECT_FALSE(EventTrackerMgr::GetNewTypeData(2));
    EXPECT_EQ(mgr->GetTypeController(ControllerType::CommonData), mgr->trackerCommonController());
    auto common = std::dynamic_pointer_cast<TrackingCommonData>(EventTrackerMgr::GetNewTypeData(1));
    common->dataRecordKeyId = 42;
    Await(mgr->UpdateTypeDataForSQL(1, common));
    EXPECT_EQ(common->id, 1);
    auto first = std::dynamic_pointer_cast<TrackingCommonData>(mgr->GetTypeFirstDataFromSQL(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->dataRecordKeyId, 42);
    EXPECT_FALSE(mgr->IsFull());
    EXPECT_FALSE(mgr->IsCannotOpen());
}

TEST_F(EventTrackerTest, PoolWritesAgainstMainThreadReads) {
    Start();
    auto tracker = mgr->trackerArchive();
    std::vector<Framework::Tasks::Task<void>> deletes;
    for (int i = 0; i < 60; ++i) {
        mgr->AddNewRecordToSQL("{\"n\":" + std::to_string(i) + "}", 0, i, true, 100 + i % 3);
        auto rows = mgr->GetRecordDataFromSQL(5);  // main thread, while the pool inserts
        ASSERT_TRUE(rows);
        if (i % 10 == 9 && !rows->empty()) {
            deletes.push_back(tracker->DeleteTrackerDataByIds(std::to_string((*rows)[0]->id)));
            Await(deletes.back());  // the next delete must not pick the same row
        }
        auto async = mgr->GetRecordDataFromSQLAsync(3);
        Pump();
        if (i % 20 == 0) Await(async);
    }
    Drained();
    EXPECT_TRUE(PumpUntil([&] {
        for (auto& d : deletes)
            if (!d.IsCompleted()) return false;
        return true;
    }));
    EXPECT_EQ(tracker->GetTotalCount(), 60 - static_cast<int32_t>(deletes.size()));
}

TEST_F(EventTrackerTest, ADamagedFileIsReplaced) {
    fs::create_directories(fs::path(DbFile()).parent_path());
    std::ofstream(DbFile()) << std::string(4096, 'z');
    Start();
    mgr->AddNewRecordToSQL("{}", 0, 1, true, 1);
    Drained();
    EXPECT_EQ(mgr->GetRecordDataFromSQL(5)->size(), 1u);

    // A closed connection drops new events.
    mgr->OnDestroy();
    mgr->AddNewRecordToSQL("{}", 0, 2, true, 1);
    EXPECT_EQ(mgr->QueuedCount(), 0u);
    EXPECT_FALSE(mgr->GetRecordDataFromSQL(5));
}

TEST_F(EventTrackerTest, AFileThatCannotBeOpenedReachesTheRequester) {
    fs::create_directories(DbFile());  // a folder where the file should be
    EXPECT_THROW(Global::Singleton::GetInstance<EventTrackerMgr>(), storage::SqliteException);
    EXPECT_FALSE(Global::Singleton::IsCreateInstance<EventTrackerMgr>());
}

}  // namespace event_tracker_mgr_test
}  // namespace
}  // namespace Tracking
