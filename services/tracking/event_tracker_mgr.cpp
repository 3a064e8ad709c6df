/*
 * Stores events through two table controllers that share one SQLite connection. Init opens the
 * connection on the calling thread and prepares the tables on the pool; until that succeeds, the
 * storing and reading calls return at once with an empty or finished result. New events pass
 * through a queue that a single coroutine empties in batches, while the other updates go to the
 * pool as tasks of their own. The connection and controllers are handed out as shared pointers
 * copied under a lock, so work already started keeps the objects it took.
 */
#include "services/tracking/event_tracker_mgr.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "data/storage/archive_data.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/multithread_async_op.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "services/files/file_manager.h"
#include "engine/json_read.h"

namespace Tracking {

namespace fs = std::filesystem;
using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {
// A static inside a function is built on first use, so the path can be set or read even while
// other globals are still being constructed.
std::mutex& PathMutex() {
    static std::mutex m;
    return m;
}
// Empty means that no folder was set, so setting an empty folder brings back the default.
std::string& PathOverride() {
    static std::string p;
    return p;
}
// SQLite keeps its write-ahead log and shared memory in files beside the database, and they must
// go with it, or a new database could meet old leftovers. The error code keeps remove from
// throwing, and a file that does not exist is not an error.
void RemoveDatabaseFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix, ec);
}
}  // namespace

std::string EventTrackerMgr::m_trackerPath() {
    std::lock_guard<std::mutex> g(PathMutex());
    if (!PathOverride().empty()) return PathOverride();
    return (fs::path(FileManager::dataDir()) / "tracking").string();
}

void EventTrackerMgr::m_trackerPath(std::string folder) {
    std::lock_guard<std::mutex> g(PathMutex());
    PathOverride() = std::move(folder);
}

std::shared_ptr<storage::SQLiteConnection> EventTrackerMgr::m_connection() {
    std::lock_guard<std::mutex> g(_stateMutex);
    return _connection;
}
std::shared_ptr<TrackerDataController> EventTrackerMgr::trackerArchive() {
    std::lock_guard<std::mutex> g(_stateMutex);
    return _tracker;
}
std::shared_ptr<CommonDataController> EventTrackerMgr::trackerCommonController() {
    std::lock_guard<std::mutex> g(_stateMutex);
    return _common;
}
void EventTrackerMgr::m_connection(std::shared_ptr<storage::SQLiteConnection> connection) {
    std::lock_guard<std::mutex> g(_stateMutex);
    _connection = std::move(connection);
}
void EventTrackerMgr::trackerArchive(std::shared_ptr<TrackerDataController> controller) {
    std::lock_guard<std::mutex> g(_stateMutex);
    _tracker = std::move(controller);
}
void EventTrackerMgr::trackerCommonController(std::shared_ptr<CommonDataController> controller) {
    std::lock_guard<std::mutex> g(_stateMutex);
    _common = std::move(controller);
}

// Needs _dbPath, which Init sets first. The lock is taken only once the connection has been made,
// so readers do not wait for the opening, and the new connection replaces the one that
// m_connection returns.
std::shared_ptr<storage::SQLiteConnection> EventTrackerMgr::OpenConnection() {
    // Events matter less than saves: commits need not wait for the device.
    auto c = std::make_shared<storage::SQLiteConnection>(_dbPath, storage::SQLiteConnection::Options{false});
    std::lock_guard<std::mutex> g(_stateMutex);
    _connection = c;
    return c;
}

void EventTrackerMgr::Init() {
    const std::string folder = m_trackerPath();
    _dbPath = (fs::path(folder) / dbName).string();
    if (!fs::exists(folder)) fs::create_directories(folder);
    auto connection = OpenConnection();
    // Held by the task so that the manager outlives it. It is null when no shared pointer owns the
    // manager, and then nothing extends its life.
    auto self = weak_from_this().lock();
    Framework::Tasks::MultithreadAsyncOp::Execute([this, self, connection] {
        try {
            // A SQLite error in the first attempt deletes the database, with the events stored in
            // it, and builds a new one. An error in the second attempt, or one of another kind in
            // the first, reaches the outer catch and marks the start as failed.
            try {
                Prepare(connection);
            } catch (const storage::SqliteException& e) {
                ZBDebug::LogExceptionWithoutWriting(storage::SqliteResultName(e.Code()),
                                                    std::string("SQL:") + e.what() + " ", nullptr, false);
                // Closed before its files are removed, since an open database would keep them in
                // use.
                connection->Close();
                RemoveDatabaseFiles(_dbPath);
                Prepare(OpenConnection());
            }
            // Set last, after Prepare has published both controllers, because other methods use
            // the tracker without a null check once this is true.
            _isInitialized.store(true);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("EventTrackerMgr init failed: ") + e.what());
            _initFailed.store(true);
        }
    });
}

// Creates each table, or brings an existing one up to date. The controllers are published together
// at the end, so a throw on the way leaves neither of the new ones visible.
void EventTrackerMgr::Prepare(const std::shared_ptr<storage::SQLiteConnection>& connection) {
    auto tracker = std::make_shared<TrackerDataController>(connection);
    if (tracker->IsTableExist())
        tracker->CheckTableChange();
    else
        tracker->CreateTable();
    auto common = std::make_shared<CommonDataController>(connection);
    if (common->IsTableExist())
        common->CheckTableChange();
    else
        common->CreateTable();
    std::lock_guard<std::mutex> g(_stateMutex);
    _tracker = tracker;
    _common = common;
}

// Ends on failure as well as success, so the caller has to ask InitFailed to tell them apart.
Task<void> EventTrackerMgr::AwaitInit() {
    while (!_isInitialized.load() && !_initFailed.load()) co_await CoScheduler::YieldTask();
}

void EventTrackerMgr::OnDestroy() {
    if (auto c = m_connection()) c->Close();
    Debug::Log("EventTrackerMgr  OnDestroy ");
}

bool EventTrackerMgr::ConnectionOpen() {
    auto c = m_connection();
    return c && c->Open();
}

// Before the start has finished, or with the connection closed, the event is dropped and not
// queued for later.
void EventTrackerMgr::AddNewRecordToSQL(std::string jsonData, int64_t time, int64_t recordKey, bool isComplete,
                                        int32_t priority) {
    if (!IsInitialized() || !ConnectionOpen()) return;
    auto row = std::make_shared<EventTrackingData>();
    row->jsonData = std::move(jsonData);
    row->time = time;
    row->recordKey = recordKey;
    row->complete = isComplete;
    row->priority = priority;
    _queue.push_back(std::move(row));
    // While a drain is running the row only joins the queue, and the loop in Drain picks it up
    // after the current batch. A second drain could write rows out of order.
    if (!_draining) Drain();
}

Task<void> EventTrackerMgr::Drain() {
    if (_queue.empty()) co_return;
    _draining = true;
    // Taken once for the whole drain, so rows go in through this controller even if another is set
    // meanwhile, while the size check asks for the current one each time.
    auto tracker = trackerArchive();
    while (!_queue.empty()) {
        if (!ConnectionOpen()) {
            _queue.clear();
            break;
        }
        // The rows waiting now go to the pool together and are written there
        // one at a time, in order, each followed by the size check.
        std::vector<std::shared_ptr<EventTrackingData>> batch(_queue.begin(), _queue.end());
        // Emptied before the wait, so rows that arrive during the write form the next batch and
        // none is written twice.
        _queue.clear();
        // Named, not a temporary in the await: GCC 12 destroys such temporaries twice.
        auto write = CoScheduler::RunTask([this, tracker, batch] {
            for (const auto& row : batch) {
                // Checked for each row, as the connection may close partway. The rest of the batch
                // is then given up.
                if (!ConnectionOpen()) return;
                try {
                    tracker->InsertData(row);
                    CheckMaxTrackerData();
                } catch (const std::exception& e) {
                    // A failed size check costs only this row's check; later events still go.
                    Debug::LogError(std::string("EventTrackerMgr size check failed: ") + e.what());
                }
            }
        });
        co_await write;
    }
    _draining = false;
}

// The limit itself counts as full: with the default of 50000, a count of 49999 deletes nothing and
// 50000 asks for 200 rows to be deleted.
void EventTrackerMgr::CheckMaxTrackerData() {
    auto tracker = trackerArchive();
    if (!tracker) return;
    if (tracker->CountForCap() >= SQLITE_MAX_COUNT.load()) tracker->DeleteTopDataCount(ONCE_REMOVE_COUNT.load());
}

void EventTrackerMgr::TestCount(int32_t maxCount, int32_t removeCount) {
    SQLITE_MAX_COUNT = maxCount;
    ONCE_REMOVE_COUNT = removeCount;
}

// Queries on the calling thread, and true asks for rows already marked complete. No value is
// returned before the start has finished, which differs from an empty list.
std::optional<TrackingRows> EventTrackerMgr::GetRecordDataFromSQL(int32_t count) {
    if (!IsInitialized()) return std::nullopt;
    return trackerArchive()->QueryTopCompleteTrackerData(count, true);
}

Task<std::optional<TrackingRows>> EventTrackerMgr::GetRecordDataFromSQLAsync(int32_t count) {
    if (!IsInitialized()) return Task<std::optional<TrackingRows>>::FromResult(std::nullopt);
    auto tracker = trackerArchive();
    return CoScheduler::RunTask([tracker, count] { return tracker->QueryTopCompleteTrackerData(count, true); });
}

// Stamps every row of the batch with the same time. Only the row objects change here; nothing is
// written to the database.
void EventTrackerMgr::SetRecordDataFromSQLSendTime(const TrackingRows& rows) {
    if (!IsInitialized()) return;
    const int64_t now = ArchiveSQL::LocalMillisecondsSinceYearOne();
    for (const auto& r : rows)
        if (r) r->sendTime = now;
}

namespace {
Task<void> Done() { co_return; }
}  // namespace

// The member pointer picks which counter to raise, so sends and receipts share this loop. The rows
// are the caller's own objects: a count of 2 becomes 3 there too, and is then written. Null rows
// are skipped, and a row listed twice is counted twice.
Task<void> EventTrackerMgr::AddToCount(TrackingRows rows, int32_t EventTrackingData::*counter) {
    if (!IsInitialized()) return Done();
    auto tracker = trackerArchive();
    auto self = weak_from_this().lock();
    return CoScheduler::RunTask([this, self, tracker, rows, counter] {
        // Checked before any counter moves, so a connection that is already closed leaves the rows
        // as they were.
        if (!ConnectionOpen()) return;
        for (const auto& r : rows) {
            if (!r) continue;
            ++((*r).*counter);
            tracker->UpdateTrackerDataNoAdd(r);
        }
    });
}

Task<void> EventTrackerMgr::AddRecordDataFromSQLSendCount(TrackingRows rows) {
    return AddToCount(std::move(rows), &EventTrackingData::sendCount);
}

Task<void> EventTrackerMgr::AddRecordDataFromSQLReceiveCount(TrackingRows rows) {
    return AddToCount(std::move(rows), &EventTrackingData::receiveCount);
}

// The result is true when no further call is needed. With batches of 50, finding 12 rows gives
// true, while a full 50 gives false as more may wait; the next call then finds the rest, or none
// and returns true. It is also false before the start has finished.
Task<bool> EventTrackerMgr::UpdateNotCompleteData(std::string userId, std::string adid) {
    if (!IsInitialized()) return Task<bool>::FromResult(false);
    auto tracker = trackerArchive();
    auto rows = tracker->QueryTopCompleteTrackerData(onceCount, false);
    if (!rows || rows->empty()) return Task<bool>::FromResult(true);
    return CoScheduler::RunTask([tracker, rows = *rows, userId, adid] {
        for (const auto& r : rows) {
            nlohmann::json json;
            if (std::string why; !engine::ParseJson(r->jsonData, json, why))
                throw std::invalid_argument("event " + std::to_string(r->id) + " is not JSON: " + why);
            if (!json.is_object()) throw std::invalid_argument("event " + std::to_string(r->id) + " is not a JSON object");
            // Replaces a user id the event may already hold, whereas an empty adid leaves any
            // existing one alone.
            json["user_id"] = userId;
            if (!adid.empty()) json["adid"] = adid;
            r->jsonData = json.dump();
            // Marks the row so that a later search for incomplete rows passes it over, which is
            // what lets repeated calls move forward.
            r->complete = true;
            tracker->UpdateData(r);
        }
        return rows.size() < static_cast<size_t>(onceCount);
    });
}

std::shared_ptr<ICollectBase> EventTrackerMgr::GetTypeController(ControllerType type) {
    if (type == ControllerType::TrackerData) return trackerArchive();
    return trackerCommonController();
}

// Number 0 means the tracker table and any other number the common one, unlike GetNewTypeData,
// which returns null for anything but 0 and 1.
CollectData EventTrackerMgr::GetTypeFirstDataFromSQL(int32_t controllerType) {
    if (!IsInitialized()) return nullptr;
    auto c = GetTypeController(controllerType == 0 ? ControllerType::TrackerData : ControllerType::CommonData);
    return c ? c->GetFirstTrackerData() : nullptr;
}

CollectData EventTrackerMgr::GetNewTypeData(int32_t controllerType) {
    if (controllerType == 0) return std::make_shared<EventTrackingData>();
    if (controllerType == 1) return std::make_shared<TrackingCommonData>();
    return nullptr;
}

Task<void> EventTrackerMgr::UpdateTypeDataForSQL(int32_t controllerType, CollectData data) {
    if (!IsInitialized()) return Done();
    auto c = GetTypeController(controllerType == 0 ? ControllerType::TrackerData : ControllerType::CommonData);
    // The task holds both the controller and the data, so replacing the controller meanwhile does
    // not affect it.
    return CoScheduler::RunTask([c, data] { c->UpdateTrackerData(data); });
}

Task<void> EventTrackerMgr::InsertTypeDataForSQL(int32_t controllerType, CollectData data) {
    if (!IsInitialized()) return Done();
    auto c = GetTypeController(controllerType == 0 ? ControllerType::TrackerData : ControllerType::CommonData);
    return CoScheduler::RunTask([c, data] { c->InsertTrackerData(data); });
}

// Takes the flag as a member pointer so that the full and cannot-open checks share the code.
bool EventTrackerMgr::AnyFlag(std::atomic<bool> ICollectBase::*flag) {
    auto t = trackerArchive();
    auto c = trackerCommonController();
    return t && c && ((*t).*flag || (*c).*flag);
}

void EventTrackerMgr::ClearFlag(std::atomic<bool> ICollectBase::*flag) {
    auto t = trackerArchive();
    auto c = trackerCommonController();
    if (!t || !c) return;
    (*t).*flag = false;
    (*c).*flag = false;
}

bool EventTrackerMgr::IsFull() { return AnyFlag(&ICollectBase::IsFull); }
// Despite its name this lowers the flag in both controllers, and SetCannotOpen does the same with
// its own.
void EventTrackerMgr::SetFull() { ClearFlag(&ICollectBase::IsFull); }
bool EventTrackerMgr::IsCannotOpen() { return AnyFlag(&ICollectBase::IsCannotOpen); }
void EventTrackerMgr::SetCannotOpen() { ClearFlag(&ICollectBase::IsCannotOpen); }

}  // namespace Tracking
