#pragma once
// The event-tracking database "trackerData.ga": the event table and the small
// common table, each served by a controller. Every statement of a controller
// runs under the one lock of its database file, so the connection can be
// shared by the main thread and pool threads. Inserts and updates catch
// their failures (setting IsFull / IsCannotOpen); list reads answer nothing
// on a closed connection; other statements pass SQLite's errors to the caller.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/storage/sqlite_connection.h"
#include "runtime/core/task.h"

namespace Tracking {

struct CollectDataBase {
    virtual ~CollectDataBase() = default;
};
using CollectData = std::shared_ptr<CollectDataBase>;

struct EventTrackingData final : CollectDataBase {
    int32_t id = 0;
    std::string jsonData;
    bool complete = false;
    bool send = false;
    int64_t time = 0;
    int64_t recordKey = 0;
    int32_t priority = 0;
    int32_t sendCount = 0;
    int64_t sendTime = 0;
    int32_t receiveCount = 0;
    static const storage::RowDescriptor& Descriptor();
};

struct TrackingCommonData final : CollectDataBase {
    int32_t id = 0;
    int64_t dataRecordKeyId = 0;
    static const storage::RowDescriptor& Descriptor();
};

using TrackingRows = std::vector<std::shared_ptr<EventTrackingData>>;

enum class ControllerType : int32_t { TrackerData = 0, CommonData = 1 };

// The lock of one database file, shared by every connection to it.
std::shared_ptr<std::recursive_mutex> DatabaseFileLock(const std::string& path);

// Decimal row ids separated by commas ("" is no id); any other element
// refuses the whole text with an error naming it.
std::vector<int64_t> ParseTrackerIds(std::string_view ids);

class ICollectBase {
public:
    virtual ~ICollectBase() = default;
    virtual void CreateTable() = 0;
    virtual std::string GetTableName() const = 0;
    virtual void AlterTable() {}
    virtual void DropTable() = 0;
    virtual int32_t GetTotalCount() = 0;
    virtual bool IsTableExist() = 0;
    virtual void InsertTrackerData(const CollectData& data) = 0;
    virtual void DeleteTrackerData(const CollectData& data) = 0;
    virtual void UpdateTrackerData(const CollectData& data) = 0;
    virtual bool CheckIsArchiveExistByKey(int64_t id, CollectData& data) = 0;
    virtual void InsertData(const CollectData& data) = 0;
    virtual void UpdateData(const CollectData& data) = 0;
    virtual CollectData GetFirstTrackerData() = 0;

    std::atomic<bool> IsFull{false};
    std::atomic<bool> IsCannotOpen{false};
};

template <class Row>
class CollectController : public ICollectBase {
public:
    explicit CollectController(std::shared_ptr<storage::SQLiteConnection> connection);

    void CreateTable() override;
    std::string GetTableName() const override { return Row::Descriptor().table(); }
    void DropTable() override;
    int32_t GetTotalCount() override;
    bool IsTableExist() override;
    void InsertTrackerData(const CollectData& data) override { InsertData(data); }
    void DeleteTrackerData(const CollectData& data) override;
    void UpdateTrackerData(const CollectData& data) override;
    bool CheckIsArchiveExistByKey(int64_t id, CollectData& data) override;
    void InsertData(const CollectData& data) override;
    void UpdateData(const CollectData& data) override;
    CollectData GetFirstTrackerData() override;

    // The first count rows, in no particular order; none without a connection.
    std::optional<std::vector<std::shared_ptr<Row>>> QueryTopTrackerData(int32_t count);
    // Rebuilds a table whose columns differ from the row type, in one transaction.
    void CheckTableChange();

    std::shared_ptr<storage::SQLiteConnection> m_connection;

protected:
    std::vector<std::shared_ptr<Row>> Select(const std::string& sql, const std::vector<storage::DbValue>& params);
    // Rows to carry over when the table is rebuilt.
    virtual std::vector<std::shared_ptr<Row>> RowsToKeep(int32_t count) { return *QueryTopTrackerData(count); }
    // Row count as far as this controller has seen it change; -1 unknown.
    std::atomic<int64_t> knownCount_{-1};
    std::shared_ptr<std::recursive_mutex> lock_;

private:
    void ReportWriteFailure(const std::exception& e);
};

class TrackerDataController final : public CollectController<EventTrackingData>,
                                    public std::enable_shared_from_this<TrackerDataController> {
public:
    explicit TrackerDataController(std::shared_ptr<storage::SQLiteConnection> connection);

    Framework::Tasks::Task<int32_t> GetTotalCountAsync();
    // Updates an existing row only.
    void UpdateTrackerDataNoAdd(const CollectData& data);
    void OnlyUpdateTrackerData(const std::shared_ptr<EventTrackingData>& data);
    bool CheckIsArchiveExistByKey(const std::shared_ptr<EventTrackingData>& data);
    using CollectController::CheckIsArchiveExistByKey;
    std::optional<TrackingRows> QueryIncompleteTrackerData();
    // At most count rows of that completeness, by priority, then id.
    std::optional<TrackingRows> QueryTopCompleteTrackerData(int32_t count, bool complete);
    Framework::Tasks::Task<void> DeleteTrackerDataByIds(std::string ids);
    void DeleteTrackerDataList(const TrackingRows& rows);
    // Prunes up to count rows of priority 100 and above, lowest ids first.
    void DeleteTopDataCount(int32_t count);
    // The row count without a scan once it is known (the size cap reads it per insert).
    int64_t CountForCap();

    const std::string topDeleteFormatQuery;

protected:
    std::vector<std::shared_ptr<EventTrackingData>> RowsToKeep(int32_t count) override;
};

class CommonDataController final : public CollectController<TrackingCommonData> {
public:
    using CollectController::CollectController;
};

}  // namespace Tracking
