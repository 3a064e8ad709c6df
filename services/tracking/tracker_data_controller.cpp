#include "services/tracking/tracker_data_controller.h"

#include <charconv>
#include <map>
#include <stdexcept>

#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"

namespace Tracking {

using storage::Column;
using storage::DbValue;
using storage::kAutoIncrement;
using storage::kNotNull;
using storage::kPrimaryKey;
using storage::QuoteName;
using storage::SQLiteConnection;

const storage::RowDescriptor& EventTrackingData::Descriptor() {
    // Never destroyed: pool work may still write rows while the process exits.
    static const auto* d = new storage::RowDescriptor(
        "EventTrackingData",
        {Column("id", &EventTrackingData::id, kPrimaryKey | kAutoIncrement | kNotNull),
         Column("jsonData", &EventTrackingData::jsonData, kNotNull), Column("complete", &EventTrackingData::complete, kNotNull),
         Column("send", &EventTrackingData::send, kNotNull), Column("time", &EventTrackingData::time),
         Column("recordKey", &EventTrackingData::recordKey), Column("priority", &EventTrackingData::priority),
         Column("sendCount", &EventTrackingData::sendCount), Column("sendTime", &EventTrackingData::sendTime),
         Column("receiveCount", &EventTrackingData::receiveCount)});
    return *d;
}

const storage::RowDescriptor& TrackingCommonData::Descriptor() {
    static const auto* d = new storage::RowDescriptor(
        "TrackingCommonData", {Column("id", &TrackingCommonData::id, kPrimaryKey | kAutoIncrement | kNotNull),
                               Column("dataRecordKeyId", &TrackingCommonData::dataRecordKeyId, kNotNull)});
    return *d;
}

std::shared_ptr<std::recursive_mutex> DatabaseFileLock(const std::string& path) {
    static std::mutex m;
    static std::map<std::string, std::weak_ptr<std::recursive_mutex>> locks;
    std::lock_guard<std::mutex> g(m);
    auto& slot = locks[path];
    auto lock = slot.lock();
    if (!lock) {
        lock = std::make_shared<std::recursive_mutex>();
        slot = lock;
    }
    return lock;
}

std::vector<int64_t> ParseTrackerIds(std::string_view ids) {
    std::vector<int64_t> out;
    if (ids.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t comma = ids.find(',', start);
        std::string_view part = ids.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::string_view digits = part;
        while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
        while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
        int64_t v = 0;
        const char* end = digits.data() + digits.size();
        auto [p, ec] = std::from_chars(digits.data(), end, v);
        if (digits.empty() || ec != std::errc() || p != end || digits.front() == '+')
            throw std::invalid_argument("ids: not a decimal row id: '" + std::string(part) + "'");
        out.push_back(v);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

template <class Row>
CollectController<Row>::CollectController(std::shared_ptr<SQLiteConnection> connection)
    : m_connection(std::move(connection)),
      lock_(DatabaseFileLock(m_connection ? m_connection->DatabasePath() : std::string())) {}

template <class Row>
void CollectController<Row>::CreateTable() {
    if (!m_connection) return;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    m_connection->CreateTable(Row::Descriptor());
    knownCount_ = -1;
}

template <class Row>
void CollectController<Row>::DropTable() {
    const std::string sql = "DROP TABLE " + GetTableName();
    Debug::Log("SQL DropTable ->" + sql);
    std::lock_guard<std::recursive_mutex> g(*lock_);
    m_connection->Execute(sql);
    knownCount_ = -1;
}

template <class Row>
int32_t CollectController<Row>::GetTotalCount() {
    if (!m_connection) return 0;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    const auto n = static_cast<int32_t>(m_connection->ScalarInt("SELECT COUNT(*) FROM " + QuoteName(GetTableName())));
    knownCount_ = n;
    Debug::Log(" " + GetTableName() + "  GetTotalCount:  " + std::to_string(n) + " ");
    return n;
}

template <class Row>
bool CollectController<Row>::IsTableExist() {
    if (!m_connection) return false;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    const bool exists = m_connection->IsTableExist(GetTableName());
    Debug::Log("IsTableExist [ " + GetTableName() + " ] : " + (exists ? "True" : "False") + " ");
    return exists;
}

template <class Row>
void CollectController<Row>::DeleteTrackerData(const CollectData& data) {
    auto* row = dynamic_cast<Row*>(data.get());
    if (!row || !m_connection) return;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    const int n = m_connection->Delete(Row::Descriptor(), DbValue(row->id));
    if (knownCount_ >= 0) knownCount_ -= n;
}

template <class Row>
bool CollectController<Row>::CheckIsArchiveExistByKey(int64_t id, CollectData& data) {
    data = nullptr;
    if (!m_connection) return false;
    auto rows = Select("SELECT * FROM " + QuoteName(GetTableName()) + " WHERE id = ? LIMIT 1", {DbValue(id)});
    if (rows.empty()) return false;
    data = rows.front();
    return true;
}

template <class Row>
void CollectController<Row>::UpdateTrackerData(const CollectData& data) {
    auto* row = dynamic_cast<Row*>(data.get());
    if (!row || !m_connection) return;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    CollectData found;
    if (CheckIsArchiveExistByKey(row->id, found))
        UpdateData(data);
    else
        InsertData(data);
}

template <class Row>
void CollectController<Row>::InsertData(const CollectData& data) {
    auto* row = dynamic_cast<Row*>(data.get());
    if (!row || !m_connection) return;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    try {
        m_connection->Insert(Row::Descriptor(), row);
        if (knownCount_ >= 0) ++knownCount_;
    } catch (const std::exception& e) {
        ReportWriteFailure(e);
    }
}

template <class Row>
void CollectController<Row>::UpdateData(const CollectData& data) {
    auto* row = dynamic_cast<Row*>(data.get());
    if (!row || !m_connection) return;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    try {
        m_connection->UpdateItem(Row::Descriptor(), row);
    } catch (const std::exception& e) {
        ReportWriteFailure(e);
    }
}

template <class Row>
void CollectController<Row>::ReportWriteFailure(const std::exception& e) {
    std::string key = "sqlite";
    int64_t space = -1;
    if (const auto* se = dynamic_cast<const storage::SqliteException*>(&e)) {
        key = storage::SqliteResultName(se->Code());
        if (se->Code() == SQLITE_CANTOPEN) {
            IsCannotOpen = true;
            space = Core::PlatformTool::Instance()->getFreeStorageSpace();
        } else if (se->Code() == SQLITE_FULL) {
            IsFull = true;
        }
    }
    ZBDebug::LogExceptionWithoutWriting(key, "SQL " + std::to_string(space) + ":" + e.what() + " ", nullptr, false);
}

template <class Row>
CollectData CollectController<Row>::GetFirstTrackerData() {
    auto rows = QueryTopTrackerData(1);
    if (!rows || rows->empty()) return nullptr;
    return rows->front();
}

template <class Row>
std::vector<std::shared_ptr<Row>> CollectController<Row>::Select(const std::string& sql,
                                                                 const std::vector<DbValue>& params) {
    std::vector<std::shared_ptr<Row>> rows;
    const auto& d = Row::Descriptor();
    std::lock_guard<std::recursive_mutex> g(*lock_);
    m_connection->QueryRows(d, sql, params, [&](sqlite3_stmt* s, const std::vector<int>& map) {
        auto row = std::make_shared<Row>();
        SQLiteConnection::ReadRow(d, s, map, row.get());
        rows.push_back(std::move(row));
    });
    return rows;
}

template <class Row>
std::optional<std::vector<std::shared_ptr<Row>>> CollectController<Row>::QueryTopTrackerData(int32_t count) {
    if (!m_connection || !m_connection->Open()) return std::nullopt;
    return Select("SELECT * FROM " + QuoteName(GetTableName()) + " Limit ?", {DbValue(count)});
}

template <class Row>
void CollectController<Row>::CheckTableChange() {
    if (!m_connection) return;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    const auto columns = m_connection->TableColumns(GetTableName());
    if (columns.size() == Row::Descriptor().columns().size()) return;
    const int32_t count = GetTotalCount();
    // One transaction: a kill in the middle leaves the old table.
    m_connection->BeginTransaction();
    try {
        std::vector<std::shared_ptr<Row>> keep;
        if (count > 0) keep = RowsToKeep(count);
        m_connection->Execute("DROP TABLE " + QuoteName(GetTableName()));
        m_connection->CreateTable(Row::Descriptor());
        for (auto& r : keep) m_connection->Insert(Row::Descriptor(), r.get());
        m_connection->Commit();
        knownCount_ = static_cast<int64_t>(keep.size());
    } catch (...) {
        m_connection->Rollback();
        knownCount_ = -1;
        throw;
    }
}

template class CollectController<EventTrackingData>;
template class CollectController<TrackingCommonData>;

namespace {
const std::string kTable = "\"EventTrackingData\"";
}

TrackerDataController::TrackerDataController(std::shared_ptr<SQLiteConnection> connection)
    : CollectController(std::move(connection)),
      topDeleteFormatQuery("DELETE FROM " + kTable + " WHERE id in (SELECT id FROM " + kTable +
                           " WHERE priority >= 100 ORDER BY id ASC, priority DESC Limit 0,?)") {
    Debug::Log(" topDeleteFormatQuery:   " + topDeleteFormatQuery);
}

Framework::Tasks::Task<int32_t> TrackerDataController::GetTotalCountAsync() {
    if (!m_connection) return Framework::Tasks::Task<int32_t>::FromResult(0);
    // The pool work keeps the controller alive.
    return Framework::Tasks::CoScheduler::RunTask([this, self = weak_from_this().lock()] { return GetTotalCount(); });
}

void TrackerDataController::UpdateTrackerDataNoAdd(const CollectData& data) {
    auto row = std::dynamic_pointer_cast<EventTrackingData>(data);
    if (!row || !m_connection) return;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    if (CheckIsArchiveExistByKey(row)) UpdateData(row);
}

void TrackerDataController::OnlyUpdateTrackerData(const std::shared_ptr<EventTrackingData>& data) {
    if (m_connection) UpdateData(data);
}

bool TrackerDataController::CheckIsArchiveExistByKey(const std::shared_ptr<EventTrackingData>& data) {
    if (!data || !m_connection) return false;
    CollectData found;
    return CollectController::CheckIsArchiveExistByKey(data->id, found);
}

std::optional<TrackingRows> TrackerDataController::QueryIncompleteTrackerData() {
    if (!m_connection || !m_connection->Open()) return std::nullopt;
    return Select("SELECT * FROM " + kTable + " WHERE complete = 0", {});
}

std::optional<TrackingRows> TrackerDataController::QueryTopCompleteTrackerData(int32_t count, bool complete) {
    if (!m_connection || !m_connection->Open()) return std::nullopt;
    return Select("SELECT * FROM " + kTable + " WHERE complete = ? ORDER BY priority, id Limit 0,?",
                  {DbValue(complete), DbValue(count)});
}

Framework::Tasks::Task<void> TrackerDataController::DeleteTrackerDataByIds(std::string ids) {
    // Refused before any thread hop, so the caller's task fails with the reason.
    std::vector<int64_t> parsed;
    try {
        parsed = ParseTrackerIds(ids);
    } catch (...) {
        Framework::Tasks::TaskCompletionSource<void> failed;
        failed.SetException(std::current_exception());
        return failed.Task();
    }
    if (parsed.empty()) {
        Framework::Tasks::TaskCompletionSource<void> none;
        none.SetResult();
        return none.Task();
    }
    // The pool work keeps the controller alive: the list form does not wait for it.
    return Framework::Tasks::CoScheduler::RunTask([this, self = weak_from_this().lock(), parsed] {
        if (!m_connection || !m_connection->Open()) return;
        std::lock_guard<std::recursive_mutex> g(*lock_);
        const bool own = !m_connection->IsTransaction();
        if (own) m_connection->BeginTransaction();
        try {
            for (int64_t id : parsed) {
                const int n = m_connection->Delete(EventTrackingData::Descriptor(), DbValue(id));
                if (knownCount_ >= 0) knownCount_ -= n;
            }
            if (own) m_connection->Commit();
        } catch (...) {
            if (own) m_connection->Rollback();
            knownCount_ = -1;
            throw;
        }
    });
}

void TrackerDataController::DeleteTrackerDataList(const TrackingRows& rows) {
    std::string ids;
    for (const auto& r : rows) {
        if (!r) continue;
        if (!ids.empty()) ids += ',';
        ids += std::to_string(r->id);
    }
    DeleteTrackerDataByIds(ids);
}

void TrackerDataController::DeleteTopDataCount(int32_t count) {
    if (!m_connection) return;
    std::lock_guard<std::recursive_mutex> g(*lock_);
    const int n = m_connection->Execute(topDeleteFormatQuery, {DbValue(count)});
    if (knownCount_ >= 0) knownCount_ -= n;
}

int64_t TrackerDataController::CountForCap() {
    std::lock_guard<std::recursive_mutex> g(*lock_);
    if (knownCount_ < 0) GetTotalCount();
    return knownCount_;
}

std::vector<std::shared_ptr<EventTrackingData>> TrackerDataController::RowsToKeep(int32_t count) {
    return *QueryTopCompleteTrackerData(count, true);
}

}  // namespace Tracking
