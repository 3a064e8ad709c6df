/*
 * Loads one world's task-to-area mapping as a member of a batch and answers lookups from a native
 * hash map. CollectTablePaths notes where its path sits in the shared list, and ProcessTable opens
 * the entry at that position.
 */
#include "storyworld/task_areas/task_id_mapping_table.h"

#include "engine/log_console.h"
#include "tables/table_open.h"
#include "tables/task_id_mapping_table_generated.h"

namespace storyworld {

TaskIdMappingTable::TaskIdMappingTable(int32_t worldId, config::FlatbufferObjManager& manager) : _worldId(worldId), _manager(manager) {}

TaskIdMappingTable::~TaskIdMappingTable() { Dispose(); }

std::string TaskIdMappingTable::TablePath(int32_t worldId) { return std::string(kPathPrefix) + std::to_string(worldId) + ".bin"; }

std::future<void> TaskIdMappingTable::PrepareTable() {
    _pathIndex = -1;
    return CompletedTableTask();
}

void TaskIdMappingTable::CollectTablePaths(BatchTableList& list) {
    list.push_back(TablePath(_worldId));
    // If three paths were already listed, this one is at index 3.
    _pathIndex = static_cast<int32_t>(list.size()) - 1;
}

void TaskIdMappingTable::ProcessTable(BatchTableList& list) {
    if (_pathIndex >= 0 && _pathIndex < static_cast<int32_t>(list.size())) Initialize(list[static_cast<size_t>(_pathIndex)]);
}

// Forgetting the position makes a further ProcessTable do nothing until paths are collected again.
bool TaskIdMappingTable::TableReadyAndClearTmp() {
    _pathIndex = -1;
    return _initialized;
}

// When the table is missing, the error is logged and the previous map and _initialized are left as
// they were.
void TaskIdMappingTable::Initialize(const std::string& tableName) {
    auto table = tables::KeptTable<TaskData::TaskIDMappingDataTable>::Open(_manager, tableName);
    if (!table) {
        engine::LogConsole::Write(engine::LogType::Error, "TaskIdMappingTable: " + tableName + " is missing");
        return;
    }
    const auto* rows = table->table->Data();
    int32_t count = rows ? static_cast<int32_t>(rows->size()) : 0;
    _map.Dispose();
    _map = NativeUtility::NativeHashMap<int32_t, int32_t>(count, engine::Allocator::Persistent);
    for (int32_t i = 0; i < count; ++i)
        if (const auto* row = rows->Get(static_cast<flatbuffers::uoffset_t>(i))) _map.TryAdd(row->TaskID(), row->TaskFurnitureArea());
    // The ids were copied into the map, so the table need not stay open.
    table.reset();
    _initialized = true;
}

// Returns -1 for an unmapped task or before loading; TaskFidGenerator skips such tasks.
int32_t TaskIdMappingTable::GetSceneWorldAreaId(int32_t taskId) const {
    int32_t area = -1;
    if (!_map.IsCreated() || !_map.TryGetValue(taskId, area)) return -1;
    return area;
}

int32_t TaskIdMappingTable::CalNativeSize() const {
    // Five 4-byte integers make 20 bytes per slot, so a capacity of 100 counts as 2000.
    if (!_map.IsCreated()) return 0;
    // values, keys, chain links and two buckets per slot
    return _map.Capacity() * static_cast<int32_t>(sizeof(int32_t) * 5);
}

void TaskIdMappingTable::Dispose() {
    _map.Dispose();
    _initialized = false;
    _pathIndex = -1;
}

}  // namespace storyworld
