#pragma once
// The spine of the story: the task table of the open area, its task graph,
// the player's progress as ten lists in a player archive, reloads when the
// story moves on, and the walk over every area reached from the first one
// that splits all tasks into those behind and those ahead of the player.
//
// The manager never writes the archive: it counts changes and hands the
// serialized archive and its path to the scripts, which store it. An
// archive whose stored bytes the archive layer refuses fails the load and
// yields no bytes, so nothing empty can be stored over the player's progress.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/storage/player_archive_table.h"
#include "engine/vector.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"
#include "story/tasks/task_graph.h"
#include "storyworld/task_areas/task_area_data.h"
#include "tables/table_open.h"
#include "tables/task_data_table_generated.h"
#include "tables/task_id_mapping_table_generated.h"

namespace config {
class FlatbufferObjManager;
}

namespace story {

class TaskChapterModule;

enum class TaskState : int32_t {
    None = 0,
    New = 1,
    Current = 2,
    Completed = 3,
    CompletedAndConfirm = 4,
    InProgress = 5,
    ChapterRewardCollected = 6,
    ChapterAnimationPlayed = 7,
    Tips = 8,
    AmbientSound = 9,
};
inline constexpr int32_t kTaskStateCount = 10;

struct TaskRuntimeData {
    int32_t TaskId = 0;
    int32_t Star = 0;
    int32_t AddStars = 0;
    bool operator==(const TaskRuntimeData&) const = default;
};

// Task ids by insertion order with a lookup beside them. A line's tasks
// leave it roughly in the order they came, so a removal moves the shorter
// side of the list and one at the front only steps past it: a removal costs
// the same however long the list is.
class TaskRuntimeList {
public:
    bool Contains(int32_t id) const { return index_.count(id) != 0; }
    // False when the id is already listed.
    bool Add(const TaskRuntimeData& d);
    bool Remove(int32_t id);
    void Clear();
    std::span<const TaskRuntimeData> Items() const {
        return {items_.data() + head_, items_.size() - head_};
    }

private:
    // items_[head_..] are the entries; seq_ beside them holds each one's
    // insertion number, rising, so an entry's place is a binary search away.
    std::vector<TaskRuntimeData> items_;
    std::vector<uint64_t> seq_;
    size_t head_ = 0;
    uint64_t nextSeq_ = 0;
    std::unordered_map<int32_t, uint64_t> index_;
};

using storyworld::IJumpTaskEvent;
using storyworld::ITaskReloadWorldEvent;

// The open area's rows for the story world, through one reused row adapter.
class TaskAreaData final : public storyworld::ITaskAreaData {
public:
    class TaskStateData final : public storyworld::ITaskStateData {
    public:
        int32_t TaskId() const override { return row_ ? row_->TaskId() : 0; }
        int32_t PostTasksLength() const override { return row_ && row_->PostTasks() ? static_cast<int32_t>(row_->PostTasks()->size()) : 0; }
        int32_t GetPostTasks(int32_t index) const override {
            return index >= 0 && index < PostTasksLength() ? row_->PostTasks()->Get(static_cast<flatbuffers::uoffset_t>(index)) : 0;
        }
        const StoryTask::TaskData* row_ = nullptr;
    };
    storyworld::ITaskStateData* GetTaskStateData(int32_t index) override;
    int32_t GetTaskStateLength() const override;
    void Dispose() override { table_ = nullptr; }
    void SetTable(const StoryTask::TaskDataTable* table) { table_ = table; }

private:
    const StoryTask::TaskDataTable* table_ = nullptr;
    TaskStateData state_;
};

class TaskManager : public Global::SingletonInstanceBase {
public:
    using Row = StoryTask::TaskData;
    using ArchivePtr = std::shared_ptr<storage::PlayerArchiveTable>;
    using Bytes = std::vector<uint8_t>;

    // Game events of the bus.
    static constexpr uint32_t kTaskStart = 2008;
    static constexpr uint32_t kTaskReloadFinish = 2014;
    static constexpr uint32_t kTaskUIEnd = 2017;
    static constexpr uint32_t kGMTaskJump = 4008;
    static constexpr int32_t kFirstArea = 10101;

    explicit TaskManager(config::FlatbufferObjManager* tables = nullptr);
    ~TaskManager() override;
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    void Init() override;
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }

    // "W<world>A<area>" from the last four digits of an area id; false below 100.
    static bool TryGetAreaName(int32_t areaId, std::string& name);
    static std::string TaskTablePath(const std::string& areaName) { return "TaskData/Task_" + areaName + ".bin"; }

    // Trace switch; the producer runs only with this and ZBDebug's switch both on.
    static inline bool EnableLog = false;
    static void LogFunc(const std::function<std::string()>& text);

    // Loading. Loads never overlap: one started while another waits runs after it.
    Framework::Tasks::Task<void> LoadDataAsync(std::string path, int32_t worldAreaId, std::function<void()> onComplete,
                                               bool isBranchRoom);
    Framework::Tasks::Task<bool> LoadTaskAsync(std::string path);
    Framework::Tasks::Task<bool> LoadTaskAsync(int32_t taskWorldAreaId);
    Framework::Tasks::Task<bool> LoadTaskDataAsync(int32_t taskWorldAreaId);
    // The editing tools' archive beside the application data folder; closing it writes its file.
    static std::string TempArchivePath();
    void CreateTempArchive();
    void DestroyTempArchive();
    // The table the scripts convert progress stored by older versions with; none when not shipped.
    static constexpr const char* kConvertTablePath = "TaskData/TaskIDMapping_W1.bin";
    using ConvertTable = std::shared_ptr<tables::KeptTable<TaskData::TaskIDMappingDataTable>>;
    Framework::Tasks::Task<ConvertTable> LoadArchiveConvertDataAsync();
    // Editing tools: an area's table read at once from the local table files of
    // the application data folder (never from the packaged content). A missing
    // or damaged file is reported and leaves the archive's lists as they are.
    void LoadTaskInEditor(int32_t taskWorldAreaId);
    bool LoadTaskDataInEditor(int32_t taskWorldAreaId);
    // The editor load of the area the open archive records.
    bool LoadTaskData();
    // The rows of a table into the row map and the task list; the table must
    // outlive the rows read from it.
    void LoadTaskData(const StoryTask::TaskDataTable* table);
    Framework::Tasks::Task<void> ReloadTaskIfNeedAsync(std::function<void()> onComplete, bool forceReload);
    Framework::Tasks::Task<void> LoadAllTaskDataAsync();
    bool IsLoading() const { return _loading; }

    void Reset();
    void Initialize();
    void ReleaseAllTaskData(bool isAppQuit);
    void Release();
    bool LoadArchive(const std::string& path);
    void CreateTaskGraph(bool isChangeCount);
    bool CheckClosedLoop();
    void CalculateUnrecordedTask(bool isChangeCount);
    void HandleRemainTasks();
    bool NeedReloadTask(int32_t& target) const;
    int32_t GetCurrentWorldFirstId() const;

    // The archive for the scripts to store; none while it is refused or missing.
    std::optional<Bytes> GetBytes() const;
    std::string GetPath() const;
    std::string PrintArchive() const;
    std::string PrintTask(TaskState state) const;
    void RefreshMainTaskPath();
    const std::string& MainTaskPath() const { return mainTaskPath; }
    int32_t ChangeCount = 0;
    void AddChangeCount() { ++ChangeCount; }
    int32_t TaskWorldAreaId() const { return _taskWorldAreaId; }
    bool IsTaskPlaying() const { return _isTaskPlaying; }
    bool IsCreatedCompletedTask() const { return _completedMapCreated; }
    bool GetIsBranchRoom() const { return _isBranchRoom; }
    const ArchivePtr& Archive() const { return _taskArchive; }

    // Queries.
    bool HasTask(TaskState state, int32_t taskId) const;
    int32_t GetTaskLength(TaskState state) const;
    // None (with an error) outside the list.
    std::optional<int32_t> GetTask(TaskState state, int32_t index) const;
    static int32_t GetTaskLength(const storage::PlayerArchiveTable* archive, TaskState state);
    bool HasTaskData(int32_t taskId) const;
    bool HasTaskData(TaskState state, int32_t index) const;
    const Row* GetTaskData(int32_t taskId) const;
    const Row* GetTaskData(TaskState state, int32_t index) const;
    int32_t GetTaskStar(int32_t taskId) const;
    bool HasTag(TaskState state, int32_t tag) const;
    bool CurrentTaskHasTag(int32_t tag) const;
    bool IsTaskCompleted(int32_t taskId) const;
    int32_t GetNextTask(int32_t taskId, int32_t length, int32_t* ids) const;
    int32_t GetLastTask(int32_t taskId, int32_t length, int32_t* ids) const;
    bool NeedPlayPreCutscene(int32_t taskId) const;
    int32_t GetCurrentAreaTaskCount() const { return static_cast<int32_t>(_rowOrder.size()); }
    int32_t GetCurrentAreaCompletedTaskCount() const;
    // 0 without rows.
    float GetProgress() const;
    float GetChapterProgress() const;
    std::string GetChapterProgressText() const;
    const Row* TryGetCostLeastStarsTask() const;
    bool TryGetCanCompleteTaskCount(int32_t starNum, int32_t& taskCount) const;
    int32_t GetCurrentTaskId(const storage::PlayerArchiveTable* archive = nullptr) const;
    int32_t GetLastTaskId(const storage::PlayerArchiveTable* archive = nullptr) const;
    void RefreshMainTaskId();
    int32_t GetCurrentMainTaskId();
    int32_t GetLastMainTaskId();
    int32_t GetCurrentMainTaskWorldId();
    const std::vector<TaskRuntimeData>& AllCompletedTasks() const { return _completedList; }
    std::span<const TaskRuntimeData> AllRemainingTasks() const { return _remaining.Items(); }
    const std::vector<int32_t>& TaskWorldAreaList() const { return _taskWorldAreaList; }
    int32_t GetCurChapterStar();
    // Where the current world's records place the main character at the
    // current chapter's last task; (0, 0) without such a record.
    engine::Vector2 GetCurChapterPosition() const;
    // Glides the world's home camera there at its default zoom.
    void SetCameraPos() const;

    // Operations.
    void DoTask(int32_t taskId, bool needPlayTimeLine);
    void AddInProgress(int32_t taskId);
    void RecodePlayingAmbientSoundTask(int32_t taskId);
    int32_t GetPlayingAmbientSoundTask() const;
    bool CheckCompletedTask(int32_t completedTask);
    void SubmitTask(int32_t completedTask);
    void ConfirmTask(bool isChangeCount);
    void CancelTask();
    void ConfirmTips();
    bool IsChapterRewardCollected(int32_t chapterId) const;
    bool IsChapterAnimationPlayed(int32_t chapterId) const;
    void SetChapterRewardAsCollected(int32_t chapterId);
    void SetChapterAnimationAsPlayed(int32_t chapterId);
    void BeginJumpTask(int32_t taskId);
    void BeginJumpTask(const int32_t* ids, int32_t length);
    const std::vector<int32_t>& JumpList() const { return _jumpList; }
    void JumpTask(bool isOneClickTask);
    void OneClickBuild(int32_t taskId);
    void OnJumpTaskFinish();

    TaskChapterModule& ChapterModule() { return *_chapterModule; }
    const TaskChapterModule& ChapterModule() const { return *_chapterModule; }
    ITaskReloadWorldEvent* ReloadWorldEvent = nullptr;
    IJumpTaskEvent* JumpTaskEvent = nullptr;
    std::function<void(int32_t taskId, bool isOneClickTask)> OnJumpTask;
    // The cut-scene player a later module installs; DoTask asks it when asked to play.
    std::function<void(int32_t taskId)> PlayTimeline;
    // Marks the open area's int-array data as changed after a one-click build.
    std::function<void(int32_t oldType, int32_t newType)> GMJumpTaskChange;
    // The content download the one-click build starts alongside its reload.
    std::function<void()> StartDownload;
    // The texts of an area, loaded after each load of an area by id.
    std::function<Framework::Tasks::Task<void>(int32_t taskWorldAreaId)> LoadLanguageByArea;
    // The open area's rows for the story world; none until a graph is built.
    TaskAreaData* AreaDataSet() { return _isInitialized ? &_taskAreaData : nullptr; }
    // Makes the story world's slots reach the registry's task manager.
    static void InstallStoryWorldSlots();
    // The program host's hooks (texts, cut-scenes, downloads, int-array data),
    // given to each manager the registry starts.
    static inline std::function<void(TaskManager&)> HostHooks;
    const TaskGraph* Graph() const { return _taskGraph.get(); }
    const TaskGraph* GraphTranspose() const { return _taskGraphTranspose.get(); }
    const StoryTask::TaskDataTable* CurrentAreaTaskTable() const {
        return _currentTable ? _currentTable->table : nullptr;
    }

    // The list of one state of the open archive (empty without one).
    std::vector<int32_t> List(TaskState state) const;

private:
    static bool Holds(const storage::PlayerArchiveTable* a, TaskState s, int32_t id);
    static std::vector<int32_t> ListOf(const storage::PlayerArchiveTable* a, TaskState s);
    // The list in place, for reads that change nothing while they look.
    static std::span<const int32_t> View(const storage::PlayerArchiveTable* a, TaskState s);
    void SetList(TaskState s, const std::vector<int32_t>& ids);
    void Append(TaskState s, int32_t id);
    void RemoveFrom(TaskState s, int32_t id);
    void ClearList(TaskState s);
    void ClearArchive();
    bool ArchiveUsable() const { return _taskArchive && !_taskArchive->IsDisposed(); }
    ArchivePtr OpenArchive(const std::string& path);
    int32_t AreaOfArchive(const storage::PlayerArchiveTable* a) const;
    tables::KeptTable<StoryTask::TaskDataTable> OpenAreaTable(int32_t areaId, std::string& name);
    void ReadRows() { LoadTaskData(CurrentAreaTaskTable()); }
    std::unique_ptr<TaskGraph> BuildRowGraph() const;
    void DisposeGraphs();
    // Waits for the load in hand, then holds the gate until released.
    Framework::Tasks::Task<void> EnterLoad();
    Framework::Tasks::Task<bool> LoadTaskByPath(std::string path);
    Framework::Tasks::Task<bool> LoadArea(int32_t taskWorldAreaId);
    void WalkAllAreas();
    // One area of the walk: its rows into the lists, the areas it names first into `queued`.
    void WalkArea(int32_t area, std::vector<int32_t>& queued);
    Framework::Tasks::Task<void> ReloadIfNeed(std::function<void()> onComplete, bool forceReload);
    Framework::Tasks::Task<bool> LoadAreaData(int32_t taskWorldAreaId);
    std::vector<Framework::Tasks::Task<void>> _started;
    std::vector<int32_t> Neighbours(const TaskGraph* g, int32_t taskId) const;

    config::FlatbufferObjManager* tables_;
    bool _isInitialized = false;
    bool _enterRemainingArea = false;
    bool _loading = false;
    int32_t _worldAreaId = 0;
    bool _isBranchRoom = false;
    std::unique_ptr<TaskGraph> _taskGraph;
    std::unique_ptr<TaskGraph> _taskGraphTranspose;
    std::vector<int32_t> _taskList;
    std::vector<int32_t> _jumpList;
    std::vector<int32_t> _taskWorldAreaList;
    std::vector<TaskRuntimeData> _completedList;
    // Kept across loads: a task once completed stays known as completed.
    TaskRuntimeList _completed;
    TaskRuntimeList _remaining;
    bool _completedMapCreated = false;
    ArchivePtr _taskArchive;
    // Set while the archive layer refuses the stored bytes of the open path.
    bool _archiveRefused = false;
    std::unordered_map<int32_t, const Row*> _taskData;
    std::vector<int32_t> _rowOrder;
    std::unique_ptr<TaskChapterModule> _chapterModule;
    tables::KeptTable<StoryTask::TaskDataTable> _currentTable;
    // The editor's table: the rows point into it, but it is not the open area's table.
    tables::KeptTable<StoryTask::TaskDataTable> _editorTable;
    TaskAreaData _taskAreaData;
    bool _isTaskPlaying = false;
    uint32_t _taskStartId = 0, _taskUIEndId = 0;
    int32_t _starCount = 0;
    std::string mainTaskPath;
    int32_t _taskWorldAreaId = 0;
    int32_t currentTaskId = 0;
    int32_t currentMainTaskId = 0;
    int32_t lastMainTaskId = 0;
};

}  // namespace story
