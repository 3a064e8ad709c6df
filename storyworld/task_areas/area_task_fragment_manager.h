#pragma once
// Per scene area, the furniture snapshots taken at fragment-tag tasks: one
// "ASF_W" table per task area of the order, levels in story order.

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "storyworld/task_areas/i_scene_table_batch_loading.h"

namespace config {
class FlatbufferObjManager;
template <class T>
class BlobTable;
}  // namespace config

namespace TaskFnState {
struct AreaFragment;
}

namespace storyworld {

class TaskAreaAdjacency;

struct FragmentIndex {
    int32_t x = -1, y = -1, z = -1;
    bool operator==(const FragmentIndex&) const = default;
};

// The fragments of one tag task, at most four scene areas; empty entries are (-1, -1, -1).
struct Task4Fragments {
    std::array<FragmentIndex, 4> AreaFragments{};
};

// Levels of one area fragment table: level to fragment index, task area to level.
class AreaTaskFragmentReference {
public:
    explicit AreaTaskFragmentReference(int32_t length = 0);
    void AddSort(int32_t taskWorldAreaId, int32_t blobTableIndex);
    int32_t GetLevel(int32_t taskWorldAreaId) const;
    int32_t GetLevelToBlobIndex(int32_t level) const;
    int32_t Levels() const { return static_cast<int32_t>(_sort2BlobTableIndex.size()); }
    int32_t CalNativeSize() const;
    void Dispose();

private:
    std::vector<int32_t> _sort2BlobTableIndex;
    std::unordered_map<int32_t, int32_t> _taskWorldArea2SortIndex;
};

class AreaTaskFragmentManager : public ISceneTableBatchLoading {
public:
    // No manager: the shared table instance.
    explicit AreaTaskFragmentManager(const TaskAreaAdjacency& adjacency, config::FlatbufferObjManager* manager = nullptr);
    ~AreaTaskFragmentManager() override;

    std::future<void> PrepareTable() override;
    void CollectTablePaths(BatchTableList& list) override;
    void ProcessTable(BatchTableList& list) override;
    bool TableReadyAndClearTmp() override;
    void Dispose() override;
    int32_t CalNativeSize() const override;
    bool Initialized() const { return _initialized; }

    // Area index of a scene area number; -1 when the area has none.
    virtual int32_t GetFragmentTableIndex(int32_t sceneArea) const;
    int32_t GetAreaFragmentIndex(int32_t sceneArea) const { return GetFragmentTableIndex(sceneArea); }
    // Level of a task area in a fragment table; -1 when it has none.
    virtual int32_t GetLevel(int32_t tableIndex, int32_t taskAreaId) const;
    // Calls report(tagTaskId) for every fragment-tag task of one level.
    virtual void ReportFragmentTagTaskIds(int32_t tableIndex, int32_t level, const std::function<void(int32_t)>& report) const;
    // Level of the first task area from sortIndex down to 0 with a level in the table; -1 when none.
    virtual int32_t GetHighestLevel(int32_t tableIndex, int32_t sortIndex) const;
    int32_t GetMaxLevel4TaskAreaSortIndex(int32_t tableIndex, int32_t sortIndex) const { return GetHighestLevel(tableIndex, sortIndex); }
    int32_t GetMaxLevel(int32_t tableIndex, int32_t taskWorldAreaId4Finish) const;
    // The entry of a tag task for scene area areaId (area index areaId - 1), else its first one.
    virtual FragmentIndex GetFragmentIndex(int32_t taskId, int32_t sceneArea) const;
    // A node property in one task fragment (fragment index, negative: the last); -1 when it holds none.
    virtual int64_t GetValue(int32_t tableIndex, int32_t blobIndex, int32_t taskFragment, int32_t fnIndex, int32_t type) const;
    int64_t GetFragmentFnValue(int32_t tableIndex, int32_t blobIndex, int32_t taskFragment, int32_t fnIndex, int32_t type) const {
        return GetValue(tableIndex, blobIndex, taskFragment, fnIndex, type);
    }
    // The first value from level down to 0, each level's last task fragment; -1 when none.
    virtual int64_t GetFinishedValue(int32_t tableIndex, int32_t level, int32_t fnIndex, int32_t type) const;
    int64_t GetAreaMaxFnValue(int32_t tableIndex, int32_t maxLevel, int32_t fnIndex, int32_t type) const {
        return GetFinishedValue(tableIndex, maxLevel, fnIndex, type);
    }

private:
    void InitTaskFragment(int32_t position, const std::string& name);
    const TaskFnState::AreaFragment* Table(int32_t position) const;

    const TaskAreaAdjacency& _taskAreaAdjacency;
    config::FlatbufferObjManager* _manager;
    bool _initialized = false;
    std::vector<std::shared_ptr<config::BlobTable<TaskFnState::AreaFragment>>> _areaAllFragments;
    std::vector<AreaTaskFragmentReference> _areaAllFragmentRefs;
    std::unordered_map<int32_t, int32_t> _areaId2FragmentIndex;
    std::unordered_map<int32_t, Task4Fragments> _taskId2FragmentMap;
    std::unordered_map<int32_t, int32_t> _tmpIndexToNameMap;
};

}  // namespace storyworld
