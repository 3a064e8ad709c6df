#pragma once
// The chapters of the open task area: which one is current and how many of
// its tasks are completed. Each walk counts its own steps, so the same
// progress always gives the same counts.

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "tables/table_open.h"
#include "tables/task_data_table_generated.h"

namespace config {
class FlatbufferObjManager;
}

namespace story {

class TaskManager;

class TaskChapterModule {
public:
    using Chapter = StoryTask::ChapterData;
    static constexpr const char* kTablePath = "TaskData/ChapterData.bin";

    explicit TaskChapterModule(TaskManager& manager) : manager_(manager) {}

    void LoadData(config::FlatbufferObjManager& tables);
    void Dispose();
    void CollectChapterInArea(int32_t taskWorldAreaId);
    void UpdateCurrentChapterState(bool isBranchRoom, bool allowToNextChapter);
    const Chapter* GetCurrentChapterData(int32_t index) const;
    const Chapter* GetChapterData(int32_t index) const;
    const std::vector<int32_t>* GetAreaChapterAllIndex(int32_t taskWorldAreaId) const;
    int32_t GetChapterIndexByTaskId(int32_t taskId) const;
    bool HasTaskWorldAreaId(int32_t taskWorldAreaId) const { return _taskWorldAreaIdSet.count(taskWorldAreaId) != 0; }
    bool ContainsId(int32_t taskWorldAreaId) const { return _dataAreaIndexesMap.count(taskWorldAreaId) != 0; }
    bool IsLastChapter() const;
    bool IsAreaCompleted() const { return ChapterCount > 0 && ChapterCount == CompletedChapterCount; }
    bool Loaded() const { return _dataTable && _dataTable->table != nullptr && _dataTable->table->Data() != nullptr; }

    int32_t CurrentWorldAreaId = 0;
    int32_t ChapterCount = 0;
    int32_t CompletedChapterCount = 0;
    int32_t TaskCount = 0;
    int32_t CompletedTaskCount = 0;
    // The step counter of the chapter walks; reset only when the last
    // finished chapter is walked again.
    int32_t index = 0;
    const Chapter* CurrentChapter = nullptr;

private:
    void Walk(int32_t taskId, bool count);

    TaskManager& manager_;
    tables::KeptTable<StoryTask::ChapterDataTable> _dataTable;
    std::unordered_map<int32_t, std::vector<int32_t>> _dataAreaIndexesMap;
    std::vector<const Chapter*> _data;
    std::set<int32_t> _taskWorldAreaIdSet;
};

}  // namespace story
