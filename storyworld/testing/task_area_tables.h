/*
 * Replaces the task-area sources with vectors and maps that a test fills directly. TableTaskArea's
 * factory hands ownership of the adjacency, records and fragments to its caller and keeps raw
 * pointers, so the test can fill them after creation but only while that owner lives. Records are
 * reached by task id through an index, fragments by area through a table index, and levels by the
 * task area's place in the adjacency order. LoadBatch runs real scene tables through their loading
 * steps.
 */
#pragma once
// Test support: the task-area parts of a world backed by small in-memory
// tables, so the task tables and the generator run without the world switcher.

#include <map>
#include <memory>
#include <vector>

#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/task_areas/task_area_data.h"
#include "storyworld/task_areas/task_area_state_set.h"

namespace storyworld::testing {

class TableAdjacency : public TaskAreaAdjacency {
public:
    explicit TableAdjacency(std::vector<int32_t> order) : order(std::move(order)) {}
    std::future<void> PrepareTable() override { return CompletedTableTask(); }
    // With order {7, 3}, id 3 gives 1 and id 9 gives -1; a repeated id answers with its first
    // position. GetTaskAreaId goes the other way and gives -1 outside the range.
    int32_t GetSortIndex(int32_t id) const override {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == id) return static_cast<int32_t>(i);
        return -1;
    }
    int32_t GetTaskAreaId(int32_t i) const override { return i >= 0 && i < Count() ? order[static_cast<size_t>(i)] : -1; }
    int32_t Count() const override { return static_cast<int32_t>(order.size()); }
    int32_t CalNativeSize() const override { return Count() * 4; }
    void Dispose() override {}
    std::vector<int32_t> order;
};

// A task id maps to one index that is valid in both records and npcs, so rows should be added
// through Add, which keeps the two vectors the same length.
class TableRecords : public AreaTaskRecordManager {
public:
    std::future<void> PrepareTable() override { return CompletedTableTask(); }
    void CollectTablePaths(BatchTableList&) override {}
    void ProcessTable(BatchTableList&) override {}
    bool TableReadyAndClearTmp() override { return true; }
    void Dispose() override {}
    int32_t CalNativeSize() const override { return 16; }
    bool TryGetRecordIndex(int32_t taskId, int32_t& index) const override {
        auto it = byTask.find(taskId);
        if (it == byTask.end()) return false;
        index = it->second;
        return true;
    }
    bool TryGetRecord(int32_t index, std::span<const TaskFnRecord>& out) const override {
        if (index < 0 || index >= static_cast<int32_t>(records.size())) return false;
        // The span views the stored row without copying it, so it must not be used after that row
        // is changed or destroyed.
        out = records[static_cast<size_t>(index)];
        return true;
    }
    bool TryGetNpcRecords(int32_t index, std::span<const TaskNpcRecord>& out) const override {
        // An empty NPC row counts as no records and returns false, whereas TryGetRecord returns
        // true for an empty row.
        if (index < 0 || index >= static_cast<int32_t>(npcs.size()) || npcs[static_cast<size_t>(index)].empty()) return false;
        out = npcs[static_cast<size_t>(index)];
        return true;
    }
    void Add(int32_t taskId, std::vector<TaskFnRecord> r, std::vector<TaskNpcRecord> n = {}) {
        // The index is taken before the push, so the first task gets 0 and the second 1. Adding a
        // task id again points it at the new row; the old row stays reachable by its index.
        byTask[taskId] = static_cast<int32_t>(records.size());
        records.push_back(std::move(r));
        npcs.push_back(std::move(n));
    }
    std::map<int32_t, int32_t> byTask;
    std::vector<std::vector<TaskFnRecord>> records;
    std::vector<std::vector<TaskNpcRecord>> npcs;
};

// One fragment table per listed scene area; levels by task area id.
class TableFragments : public AreaTaskFragmentManager {
public:
    // Keeps a reference to the adjacency, which must outlive this object because GetHighestLevel
    // asks it for ids.
    explicit TableFragments(const TaskAreaAdjacency& adjacency) : AreaTaskFragmentManager(adjacency), adjacency(adjacency) {}
    std::future<void> PrepareTable() override { return CompletedTableTask(); }
    void CollectTablePaths(BatchTableList&) override {}
    void ProcessTable(BatchTableList&) override {}
    bool TableReadyAndClearTmp() override { return ready; }
    void Dispose() override {}
    int32_t CalNativeSize() const override { return 32; }
    int32_t GetFragmentTableIndex(int32_t a) const override {
        auto it = tableOfArea.find(a);
        return it == tableOfArea.end() ? -1 : it->second;
    }
    int32_t GetLevel(int32_t f, int32_t taskAreaId) const override {
        auto it = levels.find({f, taskAreaId});
        return it == levels.end() ? -1 : it->second;
    }
    void ReportFragmentTagTaskIds(int32_t f, int32_t level, const std::function<void(int32_t)>& report) const override {
        auto it = tags.find({f, level});
        if (it != tags.end())
            for (int32_t t : it->second) report(t);
    }
    // Walks back from sortIndex and returns the nearest level found, not the largest. With order
    // {7, 3, 9} and a level 2 for area 7 alone, sortIndex 2 tries 9 and 3, then returns 2. Level 0
    // counts as found; a negative sortIndex gives -1 at once.
    int32_t GetHighestLevel(int32_t f, int32_t sortIndex) const override {
        for (int32_t s = sortIndex; s >= 0; --s) {
            int32_t l = GetLevel(f, adjacency.GetTaskAreaId(s));
            if (l >= 0) return l;
        }
        return -1;
    }
    FragmentIndex GetFragmentIndex(int32_t taskId, int32_t a) const override { return {GetFragmentTableIndex(a), 0, taskId}; }
    // A snapshot answers 1000 × area table + task fragment for every node.
    int64_t GetValue(int32_t f, int32_t, int32_t z, int32_t, int32_t) const override { return 1000 * f + z; }
    // Table 2 at level 3 gives 502003, while GetValue for table 2 and z 15 gives 2015. The offset
    // lets a test see which of the two calls produced a value, as long as the table numbers stay
    // small.
    int64_t GetFinishedValue(int32_t f, int32_t level, int32_t, int32_t) const override { return 500000 + 1000 * f + level; }

    const TaskAreaAdjacency& adjacency;
    std::map<int32_t, int32_t> tableOfArea;
    std::map<std::pair<int32_t, int32_t>, int32_t> levels;
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> tags;
    // Set to false to have this part report that its tables are not ready.
    bool ready = true;
};

class TableStateSet : public TaskAreaStateSet {
public:
    int32_t CurrentTaskAreaId() const override { return current; }
    // Layers of two nodes and one node give Process the pairs (0, 2), (0, 2) and (1, 1) before
    // each state, then PostProcess gets 2. With no layers, PreProcess and PostProcess still run,
    // the latter with 0.
    void Traverse(ITaskTraversalProcess& p) const override {
        p.PreProcess();
        for (size_t l = 0; l < layers.size(); ++l)
            for (const TaskNodeState& s : layers[l]) p.Process(static_cast<int32_t>(l), static_cast<int32_t>(layers[l].size()), s);
        p.PostProcess(static_cast<int32_t>(layers.size()));
    }
    int32_t current = 0;
    std::vector<std::vector<TaskNodeState>> layers;
};

// A factory that hands the test the parts it made.
struct TableTaskArea {
    TableAdjacency* adjacency = nullptr;
    TableRecords* records = nullptr;
    TableFragments* fragments = nullptr;
    std::vector<int32_t> order;

    // The lambdas capture this, so the TableTaskArea must stay in place as long as the factory is
    // used. Calling the factory again makes the pointers name the newest parts.
    TaskAreaFactory Factory() {
        return TaskAreaFactory{
            [this](int32_t, int32_t) {
                // The order is copied here, so it has to be filled before the factory runs; later
                // changes go through the adjacency pointer.
                auto a = std::make_unique<TableAdjacency>(order);
                // The raw pointer is taken before the move, which leaves a empty.
                adjacency = a.get();
                return std::unique_ptr<TaskAreaAdjacency>(std::move(a));
            },
            [this](TaskAreaAdjacency&) {
                auto r = std::make_unique<TableRecords>();
                records = r.get();
                return std::unique_ptr<AreaTaskRecordManager>(std::move(r));
            },
            [this](TaskAreaAdjacency& adj) {
                auto f = std::make_unique<TableFragments>(adj);
                fragments = f.get();
                return std::unique_ptr<AreaTaskFragmentManager>(std::move(f));
            }};
    }
};

// Tasks with their post tasks, through one shared adapter as the task manager hands them out.
class GraphAreaData : public ITaskAreaData {
public:
    explicit GraphAreaData(std::vector<std::pair<int32_t, std::vector<int32_t>>> tasks) : tasks(std::move(tasks)) {}
    ITaskStateData* GetTaskStateData(int32_t index) override {
        if (index < 0 || index >= GetTaskStateLength()) return nullptr;
        // Each call points the same adapter at another row, so a caller must finish reading one
        // task before asking for the next; two returned pointers are equal and both show the
        // latest task.
        adapter.row = &tasks[static_cast<size_t>(index)];
        return &adapter;
    }
    int32_t GetTaskStateLength() const override { return static_cast<int32_t>(tasks.size()); }
    void Dispose() override {}

    struct Adapter : ITaskStateData {
        // Null until GetTaskStateData first succeeds, and the accessors below read it unchecked.
        // GetPostTasks expects an index below PostTasksLength.
        const std::pair<int32_t, std::vector<int32_t>>* row = nullptr;
        int32_t TaskId() const override { return row->first; }
        int32_t PostTasksLength() const override { return static_cast<int32_t>(row->second.size()); }
        int32_t GetPostTasks(int32_t i) const override { return row->second[static_cast<size_t>(i)]; }
    } adapter;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> tasks;
};

// Prepare, collect, load, process and ready, as the world's batch loader runs them.
inline bool LoadBatch(const std::vector<ISceneTableBatchLoading*>& members) {
    for (auto* m : members) m->PrepareTable().get();
    BatchTableList list;
    list.reserve(30);
    for (auto* m : members) m->CollectTablePaths(list);
    for (auto* m : members) m->ProcessTable(list);
    bool ok = true;
    // The call stands left of && so that each member is still asked, and can clear its temporary
    // state, after an earlier one has failed.
    for (auto* m : members) ok = m->TableReadyAndClearTmp() && ok;
    return ok;
}

}  // namespace storyworld::testing
