#include "services/tracking/tracker_data_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <thread>

#include "data/storage/testing/child_process.h"
#include "data/storage/testing/storage_fixture.h"

namespace Tracking {
namespace {
namespace tracker_data_controller_test {

using storage::SQLiteConnection;

std::shared_ptr<EventTrackingData> Event(int32_t priority, bool complete = true, std::string json = "{}") {
    auto e = std::make_shared<EventTrackingData>();
    e->priority = priority;
    e->complete = complete;
    e->jsonData = std::move(json);
    return e;
}

std::vector<int32_t> Ids(const TrackingRows& rows) {
    std::vector<int32_t> ids;
    for (auto& r : rows) ids.push_back(r->id);
    return ids;
}

// The event table as an older build made it: nine columns, no receiveCount.
void MakeNineColumnTable(SQLiteConnection& c, int rows) {
    c.Execute("CREATE TABLE \"EventTrackingData\" (\"id\" integer primary key autoincrement not null, \"jsonData\" varchar "
              "not null, \"complete\" integer not null, \"send\" integer not null, \"time\" bigint, \"recordKey\" bigint, "
              "\"priority\" integer, \"sendCount\" integer, \"sendTime\" bigint)");
    c.BeginTransaction();
    for (int i = 1; i <= rows; ++i)
        c.Execute("INSERT INTO EventTrackingData (jsonData, complete, send, priority, sendCount) VALUES (?, ?, 0, ?, 3)",
                  {storage::DbValue("{\"n\":" + std::to_string(i) + "}"), storage::DbValue(i % 3 != 0), storage::DbValue(i % 7)});
    c.Commit();
}

class TrackerControllerTest : public storage::testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        conn = std::make_shared<SQLiteConnection>(Path("t.ga"), SQLiteConnection::Options{false});
    }
    void MakeTable() {
        tracker = std::make_shared<TrackerDataController>(conn);
        tracker->CreateTable();
    }
    std::shared_ptr<SQLiteConnection> conn;
    std::shared_ptr<TrackerDataController> tracker;
};

TEST_F(TrackerControllerTest, EmptyTableAndOrdering) {
    MakeTable();
    EXPECT_FALSE(tracker->GetFirstTrackerData());
    EXPECT_TRUE(tracker->QueryTopCompleteTrackerData(10, true)->empty());
    EXPECT_TRUE(tracker->QueryIncompleteTrackerData()->empty());
    EXPECT_EQ(tracker->GetTotalCount(), 0);

    for (int p : {100, 5, 5}) tracker->InsertData(Event(p));
    tracker->InsertData(Event(1, false));
    EXPECT_EQ(Ids(*tracker->QueryTopCompleteTrackerData(10, true)), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(Ids(*tracker->QueryTopCompleteTrackerData(2, true)), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Ids(*tracker->QueryTopCompleteTrackerData(5, false)), (std::vector<int32_t>{4}));
    EXPECT_EQ(tracker->GetTotalCount(), 4);

    // A missing id is inserted under a new id, which the object takes.
    auto lost = Event(5);
    lost->id = 77;
    tracker->UpdateTrackerData(lost);
    EXPECT_EQ(lost->id, 5);
    lost->jsonData = "{\"text\":\"it's; DROP TABLE EventTrackingData; --\"}";
    tracker->UpdateTrackerData(lost);
    CollectData back;
    ASSERT_TRUE(tracker->CheckIsArchiveExistByKey(5, back));
    EXPECT_EQ(std::dynamic_pointer_cast<EventTrackingData>(back)->jsonData, lost->jsonData);
    EXPECT_EQ(tracker->GetTotalCount(), 5);
}

TEST_F(TrackerControllerTest, PruningSparesLowPriorities) {
    MakeTable();
    conn->BeginTransaction();
    for (int i = 0; i < 300; ++i) tracker->InsertData(Event(i % 2 == 0 ? 50 : 100 + i));
    conn->Commit();
    tracker->DeleteTopDataCount(200);
    EXPECT_EQ(tracker->GetTotalCount(), 150);
    EXPECT_EQ(tracker->CountForCap(), 150);
    const auto left = *tracker->QueryTopTrackerData(1000);
    for (auto& r : left) EXPECT_LT(r->priority, 100);
}

TEST_F(TrackerControllerTest, DeletingByIdsBindsEveryId) {
    MakeTable();
    for (int i = 0; i < 5; ++i) tracker->InsertData(Event(1));
    struct Case {
        const char* ids;
        bool refused;
        int32_t left;
    };
    for (const Case& k : {Case{"", false, 5}, Case{"1,2;DROP TABLE EventTrackingData", true, 5}, Case{"1, 2", false, 3},
                          Case{"3,x", true, 3}, Case{"3,,4", true, 3}, Case{"+4", true, 3}, Case{"3,4,99", false, 1}}) {
        SCOPED_TRACE(k.ids);
        auto t = tracker->DeleteTrackerDataByIds(k.ids);
        PumpUntil([&] { return t.IsCompleted(); });
        EXPECT_EQ(t.IsFaulted(), k.refused);
        if (k.refused) {
            try {
                t.Result();
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("'"), std::string::npos);
            }
        }
        EXPECT_EQ(tracker->GetTotalCount(), k.left);
        EXPECT_TRUE(tracker->IsTableExist());
    }
    tracker->DeleteTrackerDataList({});
    EXPECT_EQ(tracker->GetTotalCount(), 1);
}

TEST_F(TrackerControllerTest, RebuildKeepsCompleteRowsOnly) {
    MakeNineColumnTable(*conn, 9);
    tracker = std::make_shared<TrackerDataController>(conn);
    ASSERT_TRUE(tracker->IsTableExist());
    tracker->CheckTableChange();
    EXPECT_EQ(conn->TableColumns("EventTrackingData").size(), 10u);
    auto rows = *tracker->QueryTopTrackerData(100);
    ASSERT_EQ(rows.size(), 6u);  // rows 3, 6 and 9 were incomplete
    for (auto& r : rows) {
        EXPECT_TRUE(r->complete);
        EXPECT_EQ(r->sendCount, 3);
        EXPECT_EQ(r->receiveCount, 0);
    }
    // The right shape is left alone.
    tracker->InsertData(Event(1, false));
    tracker->CheckTableChange();
    EXPECT_EQ(tracker->GetTotalCount(), 7);

    auto common = std::make_shared<CommonDataController>(conn);
    conn->Execute("CREATE TABLE \"TrackingCommonData\" (\"id\" integer primary key autoincrement not null)");
    conn->Execute("INSERT INTO TrackingCommonData DEFAULT VALUES");
    common->CheckTableChange();
    EXPECT_EQ(conn->TableColumns("TrackingCommonData").size(), 2u);
    EXPECT_EQ(common->GetTotalCount(), 1);
}

TEST_F(TrackerControllerTest, AFullDiskSetsTheFlag) {
    MakeTable();
    conn->Execute("PRAGMA max_page_count = 4");
    std::vector<std::string> reports;
    ZBDebug::SetupExceptionHandler([&](std::string_view msg, const ZBDebug::Details*, bool) { reports.emplace_back(msg); });
    tracker->InsertData(Event(1, true, std::string(100000, 'x')));
    ZBDebug::SetupExceptionHandler(nullptr);
    EXPECT_TRUE(tracker->IsFull);
    EXPECT_FALSE(tracker->IsCannotOpen);
    // The handler hears of a key once per 20 s; the error line is written every time.
    EXPECT_LE(reports.size(), 1u);
    EXPECT_TRUE(log_.Contains("SQL -1:"));
    EXPECT_TRUE(log_.Contains("(Full)"));
    EXPECT_EQ(tracker->GetTotalCount(), 0);
}

// The child of the rebuild fault test: rebuilds a big nine-column table.
TEST_F(TrackerControllerTest, RebuildChild) {
    const char* path = std::getenv("TESSILY_TRACKER_FAULT_DB");
    if (!path) GTEST_SKIP() << "runs only as the fault test's child";
    auto c = std::make_shared<SQLiteConnection>(path, SQLiteConnection::Options{false});
    TrackerDataController tracker(c);
    std::ofstream(std::string(path) + ".started") << "1";
    tracker.CheckTableChange();
    std::this_thread::sleep_for(std::chrono::seconds(10));
}

TEST_F(TrackerControllerTest, AKilledRebuildLeavesOneWholeTable) {
    std::mt19937 rng(11);
    int rebuilt = 0, old = 0;
    for (int round = 0; round < 10; ++round) {
        const std::string db = Path("fault" + std::to_string(round) + ".ga");
        {
            SQLiteConnection c(db, SQLiteConnection::Options{false});
            MakeNineColumnTable(c, 20000);
        }
        storage::testing::SelfTestChild child("TrackerControllerTest.RebuildChild", "TESSILY_TRACKER_FAULT_DB=" + db);
        ASSERT_GT(child.pid(), 0);
        ASSERT_TRUE(storage::testing::WaitForMarker(db + ".started"));
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 120));
        child.KillAndReap();
        SQLiteConnection c(db);
        EXPECT_EQ(c.ScalarInt("SELECT COUNT(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"), 1);
        const auto cols = c.TableColumns("EventTrackingData").size();
        const int64_t n = c.ScalarInt("SELECT COUNT(*) FROM EventTrackingData");
        if (cols == 9) {
            ++old;
            EXPECT_EQ(n, 20000);
        } else {
            ++rebuilt;
            EXPECT_EQ(cols, 10u);
            EXPECT_EQ(n, 20000 - 20000 / 3);
        }
    }
    EXPECT_EQ(old + rebuilt, 10);
    RecordProperty("old", old);
    RecordProperty("rebuilt", rebuilt);
}

}  // namespace tracker_data_controller_test
}  // namespace
}  // namespace Tracking
