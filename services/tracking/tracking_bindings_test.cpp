// The event tracking from the scripts, on the game's Lua host.

#include "services/tracking/tracking_bindings.h"

#include <gtest/gtest.h>

#include "runtime/core/singleton.h"
#include "services/lua/testing/lua_storage_fixture.h"
#include "services/tracking/event_tracker_mgr.h"

namespace Tracking {
namespace {
namespace tracking_bindings_test {

// Runs scripts against the real manager and its database. The manager is a singleton and its path
// is static, so both are handled around each test to stop state passing from one test to the next.
class TrackingBindingsTest : public Services::testing::LuaStorageTest {
protected:
    void SetUp() override {
        LuaStorageTest::SetUp();
        // Set before the body runs, so the manager a script creates does not see a path left by an
        // earlier test.
        EventTrackerMgr::m_trackerPath("");
    }
    void TearDown() override {
        // GetInstance is called only when a manager exists. It is shut down before the base
        // fixture takes down the environment it worked in.
        if (Global::Singleton::IsCreateInstance<EventTrackerMgr>()) Global::Singleton::GetInstance<EventTrackerMgr>()->OnDestroy();
        LuaStorageTest::TearDown();
    }
};

TEST_F(TrackingBindingsTest, ScriptsQueueReadAndCountTheirEvents) {
    Run(R"(
        tracker = CS.Singleton.GetInstance("Tracking.EventTrackerMgr")
        ready = tracker:AwaitInit()
    )");
    // The same object the script holds, so the C++ checks below watch the manager that the script
    // drives.
    auto tracker = Global::Singleton::GetInstance<EventTrackerMgr>();
    // Initialisation finishes asynchronously, so the test keeps pumping and asks the script's own
    // task whether it is done.
    ASSERT_TRUE(PumpUntil([&] { return Run("return ready.IsCompleted")[0].AsBool(); }));
    ASSERT_TRUE(tracker->IsInitialized());
    Run(R"(
        for i = 1, 3 do tracker:AddNewRecordToSQL('{"n":' .. i .. '}', i, 100 + i, true, 5) end
    )");
    // Adding a record only queues it. An empty queue is not enough while a drain is still under
    // way, so both conditions must hold before the rows are read.
    ASSERT_TRUE(PumpUntil([&] { return !tracker->Draining() && tracker->QueuedCount() == 0; }));
    auto r = Run(R"(
        local rows = tracker:GetRecordDataFromSQL(10)
        keys = {}
        for _, row in ipairs(rows) do keys[#keys + 1] = row.recordKey end
        tracker:SetRecordDataFromSQLSendTime(rows)
        counted = tracker:AddRecordDataFromSQLSendCount(rows)
        return #rows, CS.EventTrackerMgr.GetNewTypeData(2) == nil, CS.EventTrackerMgr.GetNewTypeData(CS.ControllerType.CommonData) ~= nil
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsInteger(), 3);
    EXPECT_TRUE(r[1].AsBool()) << "no row kind of that number";
    EXPECT_TRUE(r[2].AsBool());
    Lua::LuaTable keys = Global().Get<Lua::LuaTable>("keys");
    ASSERT_EQ(keys.Length(), 3);
    // Lua arrays start at 1, and the script gave record i the key 100 + i, so the expected keys
    // are 101, 102 and 103.
    for (int64_t i = 1; i <= 3; ++i) EXPECT_EQ(keys.Get<int64_t>(i), 100 + i) << "in the order they were added";
    // The send count is raised by a task; reading before it completes could still show the old
    // value.
    ASSERT_TRUE(PumpUntil([&] { return Run("return counted.IsCompleted")[0].AsBool(); }));
    // Reads the rows afresh instead of looking at the script's objects, so a count of 1 shows that
    // the change was stored.
    auto stored = *tracker->GetRecordDataFromSQL(10);
    ASSERT_EQ(stored.size(), 3u);
    for (const auto& row : stored) {
        EXPECT_EQ(row->sendCount, 1) << "counted once in the database";
        EXPECT_GT(row->sendTime, 0);
    }
}

// The manager's connection and controllers, read and replaced by the scripts.
TEST_F(TrackingBindingsTest, ScriptsReadAndReplaceTheConnectionAndTheControllers) {
    Run(R"(
        tracker = CS.EventTrackerMgr.Instance or CS.Singleton.GetInstance("Tracking.EventTrackerMgr")
        ready = tracker:AwaitInit()
    )");
    auto tracker = Global::Singleton::GetInstance<EventTrackerMgr>();
    ASSERT_TRUE(PumpUntil([&] { return Run("return ready.IsCompleted")[0].AsBool(); }));
    // Clears the common controller, looks it up, then puts everything back. The last two results
    // compare the looked-up controllers with the values saved at the start, so they also check
    // that a controller keeps its identity in Lua after being written.
    auto r = Run(R"(
        local conn = tracker.m_connection
        local events, common = tracker.trackerArchive, tracker.trackerCommonController
        local path, open = conn.DatabasePath, conn.IsOpen
        tracker.trackerCommonController = nil
        local without = tracker:GetTypeController(CS.ControllerType.CommonData) == nil
        tracker.trackerCommonController = common
        tracker.trackerArchive = events
        tracker.m_connection = conn
        return path, open, without, tracker:GetTypeController(CS.ControllerType.CommonData) == common,
               tracker:GetTypeController(CS.ControllerType.TrackerData) == events
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsString(), tracker->m_connection()->DatabasePath());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool()) << "the written controller is the one the manager uses";
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool());
    // The rest of the test uses the manager again, so the restored controller has to be in place
    // on the C++ side too.
    ASSERT_TRUE(tracker->trackerCommonController());

    Run(R"(
        tracker:AddNewRecordToSQL('{"n":1}', 1, 7, true, 5)
    )");
    ASSERT_TRUE(PumpUntil([&] { return !tracker->Draining() && tracker->QueuedCount() == 0; }));
    Run("counting = tracker.trackerArchive:GetTotalCountAsync()");
    ASSERT_TRUE(PumpUntil([&] { return Run("return counting.IsCompleted")[0].AsBool(); }));
    // Exactly one record was added in this test, so 1 also depends on starting with no rows from
    // another test.
    EXPECT_EQ(Run("return counting.Result")[0].AsInteger(), 1) << "the row count reaches the script";
}

}  // namespace tracking_bindings_test
}  // namespace
}  // namespace Tracking
