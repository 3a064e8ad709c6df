/*
 * Keeps the task and character holders of each story world and drives them through one shared
 * batch. AddWorld has to fill the two lists before BatchLoadingTables runs, because the batch
 * takes its members from them once, at its start. The holders then prepare, name their paths,
 * process the loaded list and say whether they are ready. Afterwards the same holders are asked
 * which tables are missing, and the answer goes to the log instead of to the caller.
 */
#include "storyworld/world/virtual_world_table_manager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "runtime/logging/zb_debug.h"

namespace storyworld {

namespace {
template <class T>
T* Find(const VirtualWorldTableManager::WorldTables<T>& tables, int32_t worldId) {
    auto it = std::find_if(tables.begin(), tables.end(), [worldId](const auto& e) { return e.first == worldId; });
    return it == tables.end() ? nullptr : it->second.get();
}

template <class T>
void Add(VirtualWorldTableManager::WorldTables<T>& tables, int32_t worldId, std::unique_ptr<T> holder, const char* kind) {
    if (!holder) return;
    // A second holder for the same world is destroyed when this function returns, so pointers
    // already handed out for the first stay good.
    if (Find(tables, worldId)) {
        ZBDebug::LogError("[VW] world " + std::to_string(worldId) + " has its " + kind + " tables already; the first are kept");
        return;
    }
    tables.emplace_back(worldId, std::move(holder));
}
}  // namespace

void VirtualWorldTableManager::AddWorld(int32_t worldId, std::unique_ptr<TaskTableManager> task, std::unique_ptr<TableBatchNpcData> npcs) {
    Add(_taskTableManagers, worldId, std::move(task), "task");
    Add(_npcDataTables, worldId, std::move(npcs), "character");
}

TaskTableManager* VirtualWorldTableManager::GetTaskTable(int32_t worldId) const { return Find(_taskTableManagers, worldId); }

TableBatchNpcData* VirtualWorldTableManager::GetNpcDataTable(int32_t worldId) const { return Find(_npcDataTables, worldId); }

std::vector<ISceneTableBatchLoading*> VirtualWorldTableManager::Members() const {
    std::vector<ISceneTableBatchLoading*> members;
    for (const auto& [id, t] : _taskTableManagers) members.push_back(t.get());
    for (const auto& [id, t] : _npcDataTables) members.push_back(t.get());
    return members;
}

std::vector<std::string> VirtualWorldTableManager::MissingTables(int32_t worldId) const {
    std::vector<std::string> missing;
    // A holder without a mapping table counts as missing, just like one whose table is not
    // initialized. A world with no holder adds nothing, so an unknown id gives an empty list.
    if (TaskTableManager* t = GetTaskTable(worldId); t && !(t->IdMappingTable() && t->IdMappingTable()->Initialized()))
        missing.push_back(TaskIdMappingTable::TablePath(worldId));
    if (TableBatchNpcData* n = GetNpcDataTable(worldId))
        for (const TableBatchNpcData::TableInfo& info : n->Tables())
            if (!info.ready) missing.push_back(info.table);
    return missing;
}

// Each world's tables that are not loaded, with the batch's failure when it failed.
void VirtualWorldTableManager::LogFailure(const std::string& reason) const {
    std::vector<int32_t> worlds;
    for (const auto& [id, t] : _taskTableManagers) worlds.push_back(id);
    // Adds the worlds that have character tables only; a world in both lists is logged once.
    for (const auto& [id, t] : _npcDataTables)
        if (std::find(worlds.begin(), worlds.end(), id) == worlds.end()) worlds.push_back(id);
    const std::string why = reason.empty() ? std::string() : " (" + reason + ")";
    bool named = false;
    for (int32_t id : worlds)
        for (const std::string& table : MissingTables(id)) {
            ZBDebug::LogError("[VW] world " + std::to_string(id) + ": table " + table + " did not load" + why);
            named = true;
        }
    // Reached when the batch failed although the holders report nothing missing, or there are
    // none; without it the reason would be lost.
    if (!named && !reason.empty()) ZBDebug::LogError("[VW] the world tables did not load: " + reason);
}

Framework::Tasks::Task<void> VirtualWorldTableManager::LoadInPlace(std::vector<ISceneTableBatchLoading*> members) {
    for (ISceneTableBatchLoading* m : members) m->PrepareTable().get();
    BatchTableList list;
    // Each pass finishes for all holders before the next starts, so the list is complete when the
    // first holder processes it.
    for (ISceneTableBatchLoading* m : members) m->CollectTablePaths(list);
    for (ISceneTableBatchLoading* m : members) m->ProcessTable(list);
    bool ready = true;
    // Every holder is asked, so each drops its temporary data.
    for (ISceneTableBatchLoading* m : members) ready = m->TableReadyAndClearTmp() && ready;
    if (!ready) throw std::runtime_error("a table of the batch is not ready");
    co_return;
}

Framework::Tasks::Task<void> VirtualWorldTableManager::BatchLoadingTables(std::shared_ptr<VirtualWorldTableManager> self,
                                                                          BatchLoader loader) {
    std::string failure;
    try {
        std::vector<ISceneTableBatchLoading*> members = self->Members();
        Framework::Tasks::Task<void> load = loader ? loader(std::move(members)) : LoadInPlace(std::move(members));
        co_await load;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    // Runs after a success too: with an empty reason it still names holders that are not ready.
    self->LogFailure(failure);
}

void VirtualWorldTableManager::Dispose() {
    for (auto& [id, t] : _taskTableManagers) t->Dispose();
    for (auto& [id, t] : _npcDataTables) t->Dispose();
}

}  // namespace storyworld
