/*
 * Works out which chapter of a task area is current and how many of its tasks are completed.
 * LoadData opens the chapter table and files its row positions by area, CollectChapterInArea turns
 * one area's positions into a sorted list, and UpdateCurrentChapterState goes through that list
 * and lets Walk count tasks along the post-task links. Completion and task rows come from the
 * TaskManager, so its rows, state lists and completed map must be ready before the update. Chapter
 * pointers lead into the open table and end with it.
 */
#include "story/tasks/task_chapter_module.h"

#include <algorithm>
#include <unordered_set>

#include "story/tasks/task_manager.h"

namespace story {

void TaskChapterModule::LoadData(config::FlatbufferObjManager& tables) {
    _dataTable = tables::KeptTable<StoryTask::ChapterDataTable>::Open(tables, kTablePath);
    if (!Loaded()) return;
    _data.clear();
    _taskWorldAreaIdSet.clear();
    // Zero makes the next UpdateCurrentChapterState see a different area and collect its chapters
    // from the new table.
    CurrentWorldAreaId = 0;
    _dataAreaIndexesMap.clear();
    const auto* rows = _dataTable->table->Data();
    // Row positions are grouped by ChapterId / 1000 in table order: chapter 10203004 at row 7 adds
    // 7 to the list of area 10203.
    for (flatbuffers::uoffset_t i = 0; i < rows->size(); ++i)
        _dataAreaIndexesMap[rows->Get(i)->ChapterId() / 1000].push_back(static_cast<int32_t>(i));
}

void TaskChapterModule::Dispose() {
    _dataTable.reset();
    _data.clear();
    _taskWorldAreaIdSet.clear();
    _dataAreaIndexesMap.clear();
    CurrentChapter = nullptr;
    CurrentWorldAreaId = 0;
}

void TaskChapterModule::CollectChapterInArea(int32_t taskWorldAreaId) {
    if (!Loaded()) return;
    _data.clear();
    _taskWorldAreaIdSet.clear();
    // Set even when the area has no chapters, so later updates for the same area do not collect
    // again.
    CurrentWorldAreaId = taskWorldAreaId;
    auto it = _dataAreaIndexesMap.find(taskWorldAreaId);
    if (it != _dataAreaIndexesMap.end()) {
        for (int32_t i : it->second) {
            const Chapter* c = _dataTable->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(i));
            _data.push_back(c);
            // This is the area of the chapter's last task, which may differ from the chapter's
            // own: a last task 10204001 adds 10204.
            _taskWorldAreaIdSet.insert(c->LastTask() / 1000);
        }
    }
    // The update reads the list front to back as progress order, which the table's row order need
    // not match.
    std::stable_sort(_data.begin(), _data.end(),
                     [](const Chapter* a, const Chapter* b) { return a->ChapterId() < b->ChapterId(); });
}

// With countStart false the start task is only a way in: its post-tasks are counted but it is not.
void TaskChapterModule::Walk(int32_t start, bool countStart) {
    // Depth first in post-task order. The step counter runs on across walks
    // and calls: the chapter's last task is passed only as the very first
    // step since the counter was last reset, so a chapter whose first task is
    // its last does not count on into the next chapter's tasks.
    std::unordered_set<int32_t> visited;
    std::vector<std::pair<int32_t, bool>> stack{{start, countStart}};
    const int32_t last = CurrentChapter ? CurrentChapter->LastTask() : 0;
    while (!stack.empty()) {
        auto [id, count] = stack.back();
        stack.pop_back();
        ++index;
        // GetTaskData logs an error for an id without a row, and post-tasks in another area have
        // none here, so they are sifted out first.
        if (!manager_.HasTaskData(id)) continue;
        const TaskManager::Row* row = manager_.GetTaskData(id);
        if (visited.count(id)) continue;
        if (count) {
            ++TaskCount;
            if (manager_.IsTaskCompleted(id)) ++CompletedTaskCount;
            visited.insert(id);
        }
        if (id == last && index != 1) continue;
        // Pushed in reverse so that the first post-task is popped first: for B, C the stack gets
        // C, then B.
        if (const auto* post = row->PostTasks())
            for (flatbuffers::uoffset_t i = post->size(); i-- > 0;) stack.push_back({post->Get(i), true});
    }
}

// Passes the finished chapters, settles on the first unfinished one and stops there.
// CurrentChapter has to be set before each Walk, because Walk takes its stopping task from it.
void TaskChapterModule::UpdateCurrentChapterState(bool isBranchRoom, bool allowToNextChapter) {
    if (isBranchRoom) return;
    if (manager_.TaskWorldAreaId() != CurrentWorldAreaId) CollectChapterInArea(manager_.TaskWorldAreaId());
    if (!Loaded()) return;
    ChapterCount = static_cast<int32_t>(_data.size());
    CompletedChapterCount = TaskCount = CompletedTaskCount = 0;
    if (!_data.empty()) CurrentChapter = _data.front();
    const Chapter* previous = nullptr;
    for (const Chapter* c : _data) {
        if (manager_.IsTaskCompleted(c->LastTask())) {
            ++CompletedChapterCount;
            CurrentChapter = c;
            TaskCount = CompletedTaskCount = 0;
            Walk(c->FirstTask(), true);
            previous = c;
            continue;
        }
        TaskCount = CompletedTaskCount = 0;
        // Without allowToNextChapter a chapter becomes current once its first task is completed;
        // until then the finished one before it stays current and is shown with its own counts.
        if (allowToNextChapter || manager_.IsTaskCompleted(c->FirstTask())) CurrentChapter = c;
        if (!allowToNextChapter && manager_.IsTaskCompleted(CurrentChapter->LastTask())) {
            index = 0;
            Walk(CurrentChapter->FirstTask(), true);
        }
        else if (previous != nullptr)
            Walk(previous->LastTask(), false);
        else
            Walk(CurrentChapter->FirstTask(), true);
        break;
    }
    // With no unfinished chapter left the last one stays current. An area without chapters falls
    // back to the table's last row.
    if (ChapterCount > 0 && ChapterCount == CompletedChapterCount) CurrentChapter = _data.back();
    const auto* rows = _dataTable->table->Data();
    if (_data.empty() && rows->size() > 0) CurrentChapter = rows->Get(rows->size() - 1);
}

// The index counts within the sorted chapters of the collected area, while GetChapterData takes a
// row position in the whole table, as GetAreaChapterAllIndex lists them.
const TaskChapterModule::Chapter* TaskChapterModule::GetCurrentChapterData(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(_data.size())) return nullptr;
    return _data[static_cast<size_t>(index)];
}

const TaskChapterModule::Chapter* TaskChapterModule::GetChapterData(int32_t index) const {
    if (!Loaded()) return nullptr;
    const auto* rows = _dataTable->table->Data();
    if (index < 0 || index >= static_cast<int32_t>(rows->size())) return nullptr;
    return rows->Get(static_cast<flatbuffers::uoffset_t>(index));
}

const std::vector<int32_t>* TaskChapterModule::GetAreaChapterAllIndex(int32_t taskWorldAreaId) const {
    auto it = _dataAreaIndexesMap.find(taskWorldAreaId);
    return it == _dataAreaIndexesMap.end() ? nullptr : &it->second;
}

// Both ends of the range count, the first matching row wins, and 1 is the answer when no chapter
// holds the task.
int32_t TaskChapterModule::GetChapterIndexByTaskId(int32_t taskId) const {
    if (!Loaded()) return 1;
    for (const Chapter* c : *_dataTable->table->Data())
        if (c->FirstTask() <= taskId && taskId <= c->LastTask()) return c->Index();
    return 1;
}

bool TaskChapterModule::IsLastChapter() const {
    if (!Loaded()) return false;
    const auto* rows = _dataTable->table->Data();
    if (rows->size() == 0) return true;
    return CurrentChapter != nullptr && rows->Get(rows->size() - 1)->ChapterId() == CurrentChapter->ChapterId();
}

}  // namespace story
