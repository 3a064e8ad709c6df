/*
 * Registers the event-tracking rows, table controllers and manager as Lua classes.
 * InstallTrackingBindings runs three helpers against one environment: rows first, then the
 * controllers, then the manager. Rows cross between the languages through RowValue (C++ to Lua)
 * and RowOf (Lua to C++), so the classes listed there and the row classes registered in BindRows
 * have to agree. Work that ends later is mostly handed to scripts as a task object through
 * LuaTask::Of; GetRecordDataFromSQLAsync takes a callback instead and moves it to the main thread.
 */
#include "services/tracking/tracking_bindings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/storage/sqlite_connection.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_task.h"
#include "services/lua/runtime_platform_bindings.h"
#include "services/tracking/event_tracker_mgr.h"
#include "services/tracking/tracker_data_controller.h"

namespace Tracking {

namespace {

// A stored row as its own class; none for a row of another kind.
Lua::LuaValue RowValue(lua_State* L, const CollectData& data) {
    // The concrete class matters because the fields are registered on the two row classes, not on
    // their shared base. Scripts can test the result against nil: in the tests GetNewTypeData(2)
    // compares equal to nil, while the CommonData number gives a row.
    return Lua::AsOneOf<EventTrackingData, TrackingCommonData>(L, data);
}

// A row the scripts made or read: an event row or a common row.
CollectData RowOf(const Lua::LuaValue& v, lua_State* L) {
    // The reverse of RowValue: the result is the shared base handle that the controllers and the
    // manager take. A new row kind has to be added to both lists and registered in BindRows, or
    // scripts could not pass it both ways.
    return Lua::OneOf<CollectDataBase, EventTrackingData, TrackingCommonData>(L, v);
}

// Fields are bound by member pointer, so a script reads and writes the members of the C++ object
// itself. New returns a shared_ptr, which lets a script and C++ code own the same row together.
void BindRows(Lua::Env& env) {
    Lua::Class<EventTrackingData>(env, "EventTrackingData")
        .Static("New", [] { return std::make_shared<EventTrackingData>(); })
        .Field("id", &EventTrackingData::id)
        .Field("jsonData", &EventTrackingData::jsonData)
        .Field("complete", &EventTrackingData::complete)
        .Field("send", &EventTrackingData::send)
        .Field("time", &EventTrackingData::time)
        .Field("recordKey", &EventTrackingData::recordKey)
        .Field("priority", &EventTrackingData::priority)
        .Field("sendCount", &EventTrackingData::sendCount)
        .Field("sendTime", &EventTrackingData::sendTime)
        .Field("receiveCount", &EventTrackingData::receiveCount);
    Lua::Class<TrackingCommonData>(env, "TrackingCommonData")
        .Static("New", [] { return std::make_shared<TrackingCommonData>(); })
        .Field("id", &TrackingCommonData::id)
        .Field("dataRecordKeyId", &TrackingCommonData::dataRecordKeyId);
    // The enum reaches scripts as plain integers because the manager's bound methods take an
    // int32_t type. GetTypeController casts that number back to ControllerType.
    Lua::Class<ControllerType>(env, "ControllerType")
        .StaticProperty("TrackerData", [] { return static_cast<int32_t>(ControllerType::TrackerData); })
        .StaticProperty("CommonData", [] { return static_cast<int32_t>(ControllerType::CommonData); });
}

// The lambdas that convert rows capture the raw lua_State, so these bindings belong to this
// environment and must not be used after it closes. Methods taking a row need such a lambda to run
// RowOf first; those with ordinary arguments are bound directly by member pointer.
void BindControllers(Lua::Env& env) {
    lua_State* L = env.L();
    // Both controllers name this class as their Base, so what is registered here serves each of
    // them and need not be repeated below. IsFull and IsCannotOpen are atomics, which cannot be
    // copied out like a plain field, hence the getter and setter pairs that load and assign.
    Lua::Class<ICollectBase>(env, "ICollectBase")
        .Method("CreateTable", &ICollectBase::CreateTable)
        .Method("GetTableName", &ICollectBase::GetTableName)
        .Method("AlterTable", &ICollectBase::AlterTable)
        .Method("DropTable", &ICollectBase::DropTable)
        .Method("GetTotalCount", &ICollectBase::GetTotalCount)
        .Method("IsTableExist", &ICollectBase::IsTableExist)
        .Method("InsertTrackerData", [L](ICollectBase* c, Lua::LuaValue row) { c->InsertTrackerData(RowOf(row, L)); })
        .Method("DeleteTrackerData", [L](ICollectBase* c, Lua::LuaValue row) { c->DeleteTrackerData(RowOf(row, L)); })
        .Method("UpdateTrackerData", [L](ICollectBase* c, Lua::LuaValue row) { c->UpdateTrackerData(RowOf(row, L)); })
        .Method("InsertData", [L](ICollectBase* c, Lua::LuaValue row) { c->InsertData(RowOf(row, L)); })
        .Method("UpdateData", [L](ICollectBase* c, Lua::LuaValue row) { c->UpdateData(RowOf(row, L)); })
        // Whether a row of that id is stored, then the row.
        .Method("CheckIsArchiveExistByKey",
                [L](ICollectBase* c, int64_t id) {
                    // An out-parameter that the lookup fills. The lookup is a statement of its own
                    // because C++ does not fix the order in which constructor arguments are
                    // evaluated: inside the tuple expression, RowValue could run before the row
                    // had been filled.
                    CollectData row;
                    const bool found = c->CheckIsArchiveExistByKey(id, row);
                    return std::tuple<bool, Lua::LuaValue>(found, RowValue(L, row));
                })
        .Method("GetFirstTrackerData", [L](ICollectBase* c) { return RowValue(L, c->GetFirstTrackerData()); })
        .Property("IsFull", [](ICollectBase* c) { return c->IsFull.load(); }, [](ICollectBase* c, bool v) { c->IsFull = v; })
        .Property("IsCannotOpen", [](ICollectBase* c) { return c->IsCannotOpen.load(); },
                  [](ICollectBase* c, bool v) { c->IsCannotOpen = v; });
    // DeleteTrackerDataByIds takes its ids as one text, such as "3,7". It and GetTotalCountAsync
    // return tasks, so a script waits for IsCompleted before it reads Result. topDeleteFormatQuery
    // has a getter only, which keeps it read-only for scripts.
    Lua::Class<TrackerDataController>(env, "TrackerDataController")
        .Base<ICollectBase>()
        .Method("QueryTopTrackerData", &TrackerDataController::QueryTopTrackerData)
        .Method("QueryIncompleteTrackerData", &TrackerDataController::QueryIncompleteTrackerData)
        .Method("QueryTopCompleteTrackerData", &TrackerDataController::QueryTopCompleteTrackerData)
        .Method("CheckTableChange", &TrackerDataController::CheckTableChange)
        .Method("OnlyUpdateTrackerData", &TrackerDataController::OnlyUpdateTrackerData)
        .Method("UpdateTrackerDataNoAdd", [L](TrackerDataController* c, Lua::LuaValue row) { c->UpdateTrackerDataNoAdd(RowOf(row, L)); })
        .Method("DeleteTrackerDataByIds",
                [](TrackerDataController* c, const std::string& ids) { return LuaTask::Of(c->DeleteTrackerDataByIds(ids)); })
        .Method("GetTotalCountAsync", [](TrackerDataController* c) { return LuaTask::Of(c->GetTotalCountAsync()); })
        .Method("DeleteTrackerDataList", &TrackerDataController::DeleteTrackerDataList)
        .Method("DeleteTopDataCount", &TrackerDataController::DeleteTopDataCount)
        .Method("CountForCap", &TrackerDataController::CountForCap)
        .Property("topDeleteFormatQuery", [](TrackerDataController* c) { return c->topDeleteFormatQuery; });
    // QueryTopTrackerData and CheckTableChange are bound on each controller separately, since the
    // ICollectBase class above does not offer them.
    Lua::Class<CommonDataController>(env, "CommonDataController")
        .Base<ICollectBase>()
        .Method("QueryTopTrackerData", &CommonDataController::QueryTopTrackerData)
        .Method("CheckTableChange", &CommonDataController::CheckTableChange);
}

// Like the controllers, the manager's row-converting lambdas hold this environment's lua_State.
void BindManager(Lua::Env& env) {
    lua_State* L = env.L();
    Lua::Class<storage::SQLiteConnection>(env, "SQLiteConnection")
        .Property("DatabasePath", [](storage::SQLiteConnection* c) { return c->DatabasePath(); })
        .Property("IsOpen", [](storage::SQLiteConnection* c) { return c->Open(); });
    using M = EventTrackerMgr;
    // Registers the C++ type as a service, apart from the Lua class that follows. The tests fetch
    // the manager by the name "Tracking.EventTrackerMgr" through CS.Singleton.GetInstance.
    Services::RegisterLuaService<M>();
    // The path, the connection and the two controllers use one C++ name for both directions:
    // called without an argument it reads, with an argument it writes. The controller setters take
    // a shared_ptr, so nil clears the slot; after trackerCommonController = nil, GetTypeController
    // gives nil for that type until a controller is written back.
    Lua::Class<M>(env, "EventTrackerMgr")
        .Base<Global::SingletonInstanceBase>()
        .StaticProperty("dbName", [] { return std::string(M::dbName); })
        .StaticProperty("onceCount", [] { return M::onceCount; })
        .StaticProperty("m_trackerPath", [] { return M::m_trackerPath(); }, [](std::string p) { M::m_trackerPath(std::move(p)); })
        .Static("GetNewTypeData", [L](int32_t type) { return RowValue(L, M::GetNewTypeData(type)); })
        .Method("InitFailed", &M::InitFailed)
        .Method("AwaitInit", [](M* m) { return LuaTask::Of(m->AwaitInit()); })
        .Method("AddNewRecordToSQL", &M::AddNewRecordToSQL)
        .Method("GetRecordDataFromSQL", &M::GetRecordDataFromSQL)
        // The rows reach the callback on the main thread (nil when they cannot be read).
        .Method("GetRecordDataFromSQLAsync",
                [](M* m, int32_t count, std::function<void(std::optional<TrackingRows>)> done) {
                    // The task is moved to the heap because this binding returns before the read
                    // ends. The continuation and the posted function each hold a reference, so the
                    // result still exists when the callback runs.
                    auto read = std::make_shared<Framework::Tasks::Task<std::optional<TrackingRows>>>(m->GetRecordDataFromSQLAsync(count));
                    // Completion may be signalled away from the main thread, and a Lua state must
                    // not be entered from two threads at once. The continuation therefore only
                    // posts, and the Lua function runs inside the posted call. With no callback
                    // the read still runs and its result is dropped.
                    read->OnCompleted([read, done] {
                        if (!done) return;
                        Framework::Tasks::MainThreadContext::Instance().Post([read, done] {
                            // IsFaulted is asked first, so a failed read becomes nullopt without
                            // Result being called.
                            done(read->IsFaulted() ? std::nullopt : read->Result());
                        });
                    });
                })
        .Method("SetRecordDataFromSQLSendTime", &M::SetRecordDataFromSQLSendTime)
        .Method("AddRecordDataFromSQLSendCount",
                [](M* m, TrackingRows rows) { return LuaTask::Of(m->AddRecordDataFromSQLSendCount(std::move(rows))); })
        .Method("AddRecordDataFromSQLReceiveCount",
                [](M* m, TrackingRows rows) { return LuaTask::Of(m->AddRecordDataFromSQLReceiveCount(std::move(rows))); })
        .Method("UpdateNotCompleteData", [](M* m, const std::string& userId, const std::string& adid) {
            return LuaTask::Of(m->UpdateNotCompleteData(userId, adid));
        })
        .Method("CheckMaxTrackerData", &M::CheckMaxTrackerData)
        .Method("TestCount", &M::TestCount)
        .Method("GetTypeController",
                [L](M* m, int32_t type) {
                    // Returns the concrete controller class, so a script can also call what the
                    // base class lacks, such as GetTotalCountAsync. An empty slot comes back as
                    // nil.
                    return Lua::AsOneOf<TrackerDataController, CommonDataController>(
                        L, m->GetTypeController(static_cast<ControllerType>(type)));
                })
        .Method("GetTypeFirstDataFromSQL", [L](M* m, int32_t type) { return RowValue(L, m->GetTypeFirstDataFromSQL(type)); })
        .Method("UpdateTypeDataForSQL", [L](M* m, int32_t type, Lua::LuaValue row) {
            // RowOf runs before the manager is called, so the task works on a C++ row and does not
            // need the Lua value. The insert below does the same.
            return LuaTask::Of(m->UpdateTypeDataForSQL(type, RowOf(row, L)));
        })
        .Method("InsertTypeDataForSQL", [L](M* m, int32_t type, Lua::LuaValue row) {
            return LuaTask::Of(m->InsertTypeDataForSQL(type, RowOf(row, L)));
        })
        .Method("IsFull", &M::IsFull)
        .Method("SetFull", &M::SetFull)
        .Method("IsCannotOpen", &M::IsCannotOpen)
        .Method("SetCannotOpen", &M::SetCannotOpen)
        .Property("m_connection", [](M* m) { return m->m_connection(); },
                  [](M* m, std::shared_ptr<storage::SQLiteConnection> c) { m->m_connection(std::move(c)); })
        .Property("trackerArchive", [](M* m) { return m->trackerArchive(); },
                  [](M* m, std::shared_ptr<TrackerDataController> c) { m->trackerArchive(std::move(c)); })
        .Property("trackerCommonController", [](M* m) { return m->trackerCommonController(); },
                  [](M* m, std::shared_ptr<CommonDataController> c) { m->trackerCommonController(std::move(c)); })
        .Property("ONCE_REMOVE_COUNT", [](M* m) { return m->ONCE_REMOVE_COUNT.load(); },
                  [](M* m, int32_t n) { m->ONCE_REMOVE_COUNT = n; })
        .Property("SQLITE_MAX_COUNT", [](M* m) { return m->SQLITE_MAX_COUNT.load(); },
                  [](M* m, int32_t n) { m->SQLITE_MAX_COUNT = n; });
}

}  // namespace

// Has to run once for each environment that needs these classes, because the bindings keep that
// environment's state pointer.
void InstallTrackingBindings(Lua::Env& env) {
    BindRows(env);
    BindControllers(env);
    BindManager(env);
}

}  // namespace Tracking
