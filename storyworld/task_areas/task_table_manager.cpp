/*
 * Loads the task tables of one world as a single batch unit. PrepareTable readies the adjacency
 * and then makes the record and fragment managers from it; after that the batch calls go to the
 * mapping table and to whichever of the two managers exist. The parts are owned here, and the
 * accessors lend them out as raw pointers.
 */
#include "storyworld/task_areas/task_table_manager.h"

namespace storyworld {

TaskAreaFactory TaskAreaFactory::FromTables(config::FlatbufferObjManager& manager) {
    // The lambdas hold this address, so the manager must outlive the factory and its copies.
    config::FlatbufferObjManager* m = &manager;
    return TaskAreaFactory{
        [m](int32_t worldId, int32_t roomId) { return std::make_unique<TaskAreaAdjacency>(worldId, roomId, m); },
        [m](TaskAreaAdjacency& adjacency) { return std::make_unique<AreaTaskRecordManager>(&adjacency, m); },
        [m](TaskAreaAdjacency& adjacency) { return std::make_unique<AreaTaskFragmentManager>(adjacency, m); }};
}

TaskTableManager::TaskTableManager(int32_t worldId, int32_t roomId, TaskAreaFactory factory, config::FlatbufferObjManager& manager)
    : _factory(std::move(factory)),
      _areaAdjacency(_factory.adjacency(worldId, roomId)),
      _idMappingTable(std::make_unique<TaskIdMappingTable>(worldId, manager)) {}

TaskTableManager::~TaskTableManager() { Dispose(); }

std::future<void> TaskTableManager::PrepareTable() {
    std::promise<void> done;
    try {
        // Each get() blocks, so the returned future is already settled. The order matters: the
        // managers are made from an adjacency that is ready.
        _areaAdjacency->PrepareTable().get();
        _taskRecordManager = _factory.records(*_areaAdjacency);
        _taskRecordManager->PrepareTable().get();
        _taskFragmentManager = _factory.fragments(*_areaAdjacency);
        _taskFragmentManager->PrepareTable().get();
        done.set_value();
    } catch (...) {
        // A throw from a factory call or a part's future reaches the caller through get(); parts
        // made earlier stay.
        done.set_exception(std::current_exception());
    }
    return done.get_future();
}

void TaskTableManager::CollectTablePaths(BatchTableList& list) {
    _idMappingTable->CollectTablePaths(list);
    if (_taskRecordManager) _taskRecordManager->CollectTablePaths(list);
    if (_taskFragmentManager) _taskFragmentManager->CollectTablePaths(list);
}

void TaskTableManager::ProcessTable(BatchTableList& list) {
    _idMappingTable->ProcessTable(list);
    if (_taskRecordManager) _taskRecordManager->ProcessTable(list);
    if (_taskFragmentManager) _taskFragmentManager->ProcessTable(list);
    // Says that processing ran, even if a table was missing; TableReadyAndClearTmp reports whether
    // loading succeeded.
    _initialized = true;
}

bool TaskTableManager::TableReadyAndClearTmp() {
    bool mapping = _idMappingTable->TableReadyAndClearTmp();
    // Both are always asked, so each drops its temporary data.
    bool fragments = _taskFragmentManager && _taskFragmentManager->TableReadyAndClearTmp();
    bool records = _taskRecordManager && _taskRecordManager->TableReadyAndClearTmp();
    return mapping && fragments && records;
}

int32_t TaskTableManager::CalNativeSize() const {
    int32_t size = 0;
    if (_areaAdjacency) size += _areaAdjacency->CalNativeSize();
    if (_idMappingTable) size += _idMappingTable->CalNativeSize();
    if (_taskRecordManager) size += _taskRecordManager->CalNativeSize();
    if (_taskFragmentManager) size += _taskFragmentManager->CalNativeSize();
    return size;
}

// The pointers are kept, so the destructor disposes the parts again after an explicit call; each
// must accept that.
void TaskTableManager::Dispose() {
    if (_areaAdjacency) _areaAdjacency->Dispose();
    if (_idMappingTable) _idMappingTable->Dispose();
    if (_taskRecordManager) _taskRecordManager->Dispose();
    if (_taskFragmentManager) _taskFragmentManager->Dispose();
    _initialized = false;
}

}  // namespace storyworld
