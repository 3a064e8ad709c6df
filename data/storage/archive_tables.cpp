/*
 * Implements what the save tables do beyond the generic row operations: filtered legacy reads,
 * completing the identifier row, and tracking which archives still need syncing. For syncing, rows
 * with needSync set are fetched first, and the reset methods later clear the flag only where
 * modifyCumulative still equals the value read. From the methods that return a shared pointer,
 * null means there was no usable connection, while an empty vector means the query matched
 * nothing.
 */
#include "data/storage/archive_tables.h"

#include <limits>

#include "runtime/logging/debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/util.h"

namespace ArchiveSQL {

std::shared_ptr<std::vector<LegacyData>> LegacyArchive::QueryLegacyData() {
    if (!m_connection) return nullptr;
    return std::make_shared<std::vector<LegacyData>>(m_connection->GetAllData<LegacyData>(GetTableName()));
}

std::vector<LegacyData> LegacyArchive::SelectSyncDataList(const std::set<uint32_t>& types) {
    // An empty set gives an empty value list, for which QueryList returns no rows without running
    // a statement.
    std::vector<storage::DbValue> values(types.begin(), types.end());
    return Require().QueryList<LegacyData>(GetTableName(), "archiveType", values);
}

void LegacyArchive::LogTableExist(bool exists) {
    std::string text = "IsTableExist [ " + GetTableName() + " ] : " + (exists ? "True" : "False");
    // Only an existing table can be counted. The pointer needs no test because IsTableExist checks
    // it before calling this hook.
    if (exists) text += " 、 count " + std::to_string(m_connection->Count<LegacyData>(GetTableName()));
    Debug::Log(text + " ");
}

void IdentifierArchive::SetDefaultData(IdentifierData& row) {
    // The forced id makes each prepared row replace the one at key 1. The other fields are filled
    // only while zero or empty, so a GUID already in the row is kept.
    row.Id = 1;
    if (row.GUID == 0) row.GUID = ArchiveUtility::GetGUID();
    if (row.DeviceID.empty()) row.DeviceID = Core::PlatformTool::Instance()->getDeviceID();
    if (row.DeviceFinger == 0) row.DeviceFinger = ArchiveUtility::GetDeviceFingerprint();
    if (row.RuntimeEnvId == 0) row.RuntimeEnvId = static_cast<uint32_t>(Core::Util::RuntimeEnv());
}

bool IdentifierArchive::CheckIsArchiveExistByKey(int64_t) {
    return m_connection && m_connection->Count<IdentifierData>(GetTableName()) > 0;
}

void TableModifyArchive::CheckData(TableModifyData& row) {
    if (row.modifyCumulative == std::numeric_limits<int64_t>::max()) row.modifyCumulative = 0;
}

std::vector<TableModifyData> TableModifyArchive::QueryTableModifyData() {
    return Require().GetAllData<TableModifyData>(GetTableName());
}

std::shared_ptr<std::vector<TableModifyData>> TableModifyArchive::QueryTableModifyDataList() {
    if (!m_connection || !m_connection->Open()) return nullptr;
    return std::make_shared<std::vector<TableModifyData>>(QueryTableModifyData());
}

std::optional<TableModifyData> TableModifyArchive::GetArchiveDataByKey(uint32_t key) {
    if (!m_connection) return std::nullopt;
    return m_connection->Find<TableModifyData>(storage::DbValue(key));
}

std::shared_ptr<std::vector<TableModifyData>> TableModifyArchive::GetSyncModifyDataList() {
    if (!m_connection) return nullptr;
    return std::make_shared<std::vector<TableModifyData>>(
        m_connection->Query<TableModifyData>(GetTableName(), "needSync", storage::DbValue(true)));
}

// If archive 3 was read with counter 7 and now stands at 8, the condition 3 and 7 matches no row
// and its needSync stays true.
void TableModifyArchive::ResetModifySyncDataList(const std::vector<TableModifyData>& rows) {
    if (!m_connection) return;
    // Matching the counter too keeps an archive changed since it was read marked.
    for (const auto& r : rows)
        m_connection->connectionWithLock->UpdateWhere<TableModifyData>(
            {{"archiveType", storage::DbValue(r.archiveType)}, {"modifyCumulative", storage::DbValue(r.modifyCumulative)}},
            "needSync", storage::DbValue(false));
}

void TableModifyArchive::SetSyncAllType() {
    if (!m_connection) return;
    m_connection->UpdateAll<TableModifyData>(GetTableName(), "needSync", storage::DbValue(true));
}

void TableModifyArchive::ResetModifySyncData(const TableModifyData* row) {
    if (!m_connection) return;
    if (!row) {
        Debug::LogError("UpdateModifySyncData   updateData == null ");
        throw std::invalid_argument("UpdateModifySyncData: no row given");
    }
    auto stored = m_connection->Find<TableModifyData>(storage::DbValue(row->archiveType));
    if (!stored) {
        // The row goes in as given, with its own needSync value and without passing through
        // Prepare.
        m_connection->InsertOrReplace<TableModifyData>(storage::DbValue(), *row);
        Debug::LogError("UpdateModifySyncData   curData == null " + std::to_string(row->archiveType));
        return;
    }
    // Testing needSync too spares a write when the archive is already acknowledged.
    if (stored->modifyCumulative == row->modifyCumulative && stored->needSync) {
        stored->needSync = false;
        m_connection->Update(*stored);
    }
}

}  // namespace ArchiveSQL
