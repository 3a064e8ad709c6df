#pragma once
// Keeps the analytics scripts' tracking events in "trackerData.ga" until they
// are delivered. Events are queued on the main thread and written one at a
// time, in arrival order, on pool threads (the rows waiting at each step go
// over together), each followed by the size cap check; the scripts read batches, count sends and acknowledgements and stamp
// the user identity into events recorded before it was known.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"
#include "services/tracking/tracker_data_controller.h"

namespace Tracking {

class EventTrackerMgr final : public Global::SingletonInstanceBase,
                              public std::enable_shared_from_this<EventTrackerMgr> {
public:
    static constexpr const char* dbName = "trackerData.ga";
    static constexpr int32_t onceCount = 50;

    // The database folder: the file manager's data folder joined with "tracking".
    static std::string m_trackerPath();
    static void m_trackerPath(std::string folder);

    void Init() override;
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized.load(); }
    // The preparation failed twice or threw; start-up logs it and goes on.
    bool InitFailed() const { return _initFailed.load(); }
    Framework::Tasks::Task<void> AwaitInit();

    void AddNewRecordToSQL(std::string jsonData, int64_t time, int64_t recordKey, bool isComplete, int32_t priority);
    std::optional<TrackingRows> GetRecordDataFromSQL(int32_t count);
    Framework::Tasks::Task<std::optional<TrackingRows>> GetRecordDataFromSQLAsync(int32_t count);
    void SetRecordDataFromSQLSendTime(const TrackingRows& rows);
    Framework::Tasks::Task<void> AddRecordDataFromSQLSendCount(TrackingRows rows);
    Framework::Tasks::Task<void> AddRecordDataFromSQLReceiveCount(TrackingRows rows);
    Framework::Tasks::Task<bool> UpdateNotCompleteData(std::string userId, std::string adid);
    void CheckMaxTrackerData();
    void TestCount(int32_t maxCount, int32_t removeCount);
    std::shared_ptr<ICollectBase> GetTypeController(ControllerType type);
    CollectData GetTypeFirstDataFromSQL(int32_t controllerType);
    static CollectData GetNewTypeData(int32_t controllerType);
    Framework::Tasks::Task<void> UpdateTypeDataForSQL(int32_t controllerType, CollectData data);
    Framework::Tasks::Task<void> InsertTypeDataForSQL(int32_t controllerType, CollectData data);
    bool IsFull();
    void SetFull();
    bool IsCannotOpen();
    void SetCannotOpen();

    // The scripts may read and replace these; a replacement is what later
    // operations use.
    std::shared_ptr<storage::SQLiteConnection> m_connection();
    void m_connection(std::shared_ptr<storage::SQLiteConnection> connection);
    std::shared_ptr<TrackerDataController> trackerArchive();
    void trackerArchive(std::shared_ptr<TrackerDataController> controller);
    std::shared_ptr<CommonDataController> trackerCommonController();
    void trackerCommonController(std::shared_ptr<CommonDataController> controller);
    std::atomic<int32_t> ONCE_REMOVE_COUNT{200};
    std::atomic<int32_t> SQLITE_MAX_COUNT{50000};
    size_t QueuedCount() const { return _queue.size(); }
    bool Draining() const { return _draining; }

private:
    void Prepare(const std::shared_ptr<storage::SQLiteConnection>& connection);
    std::shared_ptr<storage::SQLiteConnection> OpenConnection();
    Framework::Tasks::Task<void> Drain();
    bool ConnectionOpen();
    Framework::Tasks::Task<void> AddToCount(TrackingRows rows, int32_t EventTrackingData::*counter);
    // Either controller's flag (false before both exist); clearing sets both false.
    bool AnyFlag(std::atomic<bool> ICollectBase::*flag);
    void ClearFlag(std::atomic<bool> ICollectBase::*flag);

    std::string _dbPath;
    std::mutex _stateMutex;  // the connection and the controllers, set on the pool
    std::shared_ptr<storage::SQLiteConnection> _connection;
    std::shared_ptr<TrackerDataController> _tracker;
    std::shared_ptr<CommonDataController> _common;
    std::atomic<bool> _isInitialized{false};
    std::atomic<bool> _initFailed{false};
    std::deque<std::shared_ptr<EventTrackingData>> _queue;
    bool _draining = false;
};

}  // namespace Tracking
