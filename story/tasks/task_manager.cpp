/*
 * Keeps the player's task progress: an archive holds one id list per state, and the loaded area's
 * table supplies the rows and the graph that decide which tasks are open. A load opens the
 * archive, takes the area from its ids, reads the rows, builds the graph, sorts the tasks into the
 * lists, walks the linked areas and updates the chapters, each step using what the earlier ones
 * left. DoTask, SubmitTask and ConfirmTask then move ids between lists. The async entry points
 * share one gate, so loads run one after another. An id carries its area: 10203005 / 1000 is area
 * 10203.
 */
#include "story/tasks/task_manager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <unordered_set>

#include "data/storage/archive_manager.h"
#include "data/storage/player_archive.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/application.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/game_utility.h"
#include "services/files/user_data_path_manager.h"
#include "story/tasks/task_chapter_module.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/task_areas/area_task_record_manager.h"
#include "storyworld/world/virtual_world.h"

namespace story {

using Framework::Tasks::Task;
using storage::PlayerArchive;
using storage::PlayerArchiveTable;

namespace {

int32_t Slot(TaskState s) { return static_cast<int32_t>(s); }

// Pads on the right to 12 characters so that ids form columns: 10203005 gets four spaces. A longer
// text is left as it is.
std::string Padded(int32_t v) {
    std::string t = std::to_string(v);
    if (t.size() < 12) t.append(12 - t.size(), ' ');
    return t;
}

std::string Joined(const std::vector<int32_t>& ids) {
    std::string t;
    for (int32_t id : ids) t += Padded(id);
    return t;
}

bool ListHolds(const std::vector<int32_t>& v, int32_t id) { return std::find(v.begin(), v.end(), id) != v.end(); }

void Error(const std::string& text) { ZBDebug::LogError(text); }

Core::Event::EventManager* Bus() { return Core::Event::EventManager::Instance(); }

}  // namespace

// ---- TaskRuntimeList ----

bool TaskRuntimeList::Add(const TaskRuntimeData& d) {
    // The id is claimed in index_ first, so adding it again changes nothing and the first entry
    // stays. What is stored is a sequence number, not a position, because positions shift when
    // entries are removed.
    if (!index_.emplace(d.TaskId, nextSeq_).second) return false;
    items_.push_back(d);
    seq_.push_back(nextSeq_++);
    return true;
}

bool TaskRuntimeList::Remove(int32_t id) {
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    const auto first = seq_.begin() + static_cast<std::ptrdiff_t>(head_);
    // seq_ rises from head_ to the end, so a binary search turns the sequence number into the
    // present position. Adding in any other order than rising numbers would break this search.
    const size_t at = static_cast<size_t>(std::lower_bound(first, seq_.end(), it->second) - seq_.begin());
    index_.erase(it);
    const auto pos = static_cast<std::ptrdiff_t>(at), head = static_cast<std::ptrdiff_t>(head_);
    // The gap is closed from the nearer end. With 100 entries and head_ at 0, removing position 3
    // moves three entries up instead of 96 down.
    if (at - head_ < items_.size() - at) {
        // Closer to the front: the entries before it move up one and the front steps on.
        std::move_backward(items_.begin() + head, items_.begin() + pos, items_.begin() + pos + 1);
        std::move_backward(seq_.begin() + head, seq_.begin() + pos, seq_.begin() + pos + 1);
        // The old front slot stays in both vectors as a dead entry, so reading has to begin at
        // head_.
        ++head_;
    } else {
        items_.erase(items_.begin() + pos);
        seq_.erase(seq_.begin() + pos);
    }
    // The stepped-over front is given back once it is half the list.
    if (head_ == items_.size()) {
        items_.clear();
        seq_.clear();
        head_ = 0;
    } else if (head_ >= 16 && head_ * 2 >= items_.size()) {
        // The entries moved here are no more than the dead ones dropped, which keeps removal cheap
        // on average. With 40 slots it happens when head_ reaches 20; below 16 dead entries it is
        // not worth the move.
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
        seq_.erase(seq_.begin(), seq_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    return true;
}

// nextSeq_ runs on, which does no harm: later entries still get rising numbers.
void TaskRuntimeList::Clear() {
    items_.clear();
    seq_.clear();
    index_.clear();
    head_ = 0;
}

// ---- TaskAreaData ----

storyworld::ITaskStateData* TaskAreaData::GetTaskStateData(int32_t index) {
    if (index < 0 || index >= GetTaskStateLength()) return nullptr;
    // One state_ object serves all indexes and is pointed at another row on each call, so a caller
    // must be done with one result before asking for the next.
    state_.row_ = table_->Data()->Get(static_cast<flatbuffers::uoffset_t>(index));
    return &state_;
}

int32_t TaskAreaData::GetTaskStateLength() const {
    return table_ && table_->Data() ? static_cast<int32_t>(table_->Data()->size()) : 0;
}

void TaskManager::InstallStoryWorldSlots() {
    storyworld::TaskProgressSlots::AreaDataSet = []() -> storyworld::ITaskAreaData* {
        // Asking for the area data before the manager exists gives null instead of going on to
        // GetInstance.
        if (!Global::Singleton::IsCreateInstance<TaskManager>()) return nullptr;
        return Global::Singleton::GetInstance<TaskManager>()->AreaDataSet();
    };
    storyworld::TaskProgressSlots::SetListeners = [](ITaskReloadWorldEvent* reload, IJumpTaskEvent* jump) {
        auto m = Global::Singleton::GetInstance<TaskManager>();
        // The listeners are kept as raw pointers and called at the end of loads and jumps, so they
        // must stay alive until they are replaced or set to null.
        m->ReloadWorldEvent = reload;
        m->JumpTaskEvent = jump;
    };
}

// ---- set-up ----

TaskManager::TaskManager(config::FlatbufferObjManager* tables)
    : tables_(tables ? tables : &config::FlatbufferObjManager::Instance()),
      _chapterModule(std::make_unique<TaskChapterModule>(*this)),
      mainTaskPath(UserDataPathManager::NewTaskStateDataPath()) {}

// A non-zero _taskStartId means Init registered observers that OnDestroy has not yet removed.
// OnDestroy sets it to 0, so calling it by hand first does not tear the manager down twice.
TaskManager::~TaskManager() {
    if (_taskStartId != 0) OnDestroy();
    DisposeGraphs();
}

void TaskManager::Init() {
    if (HostHooks) HostHooks(*this);
    _taskData.clear();
    _rowOrder.clear();
    _taskList.clear();
    _jumpList.clear();
    _taskWorldAreaList.clear();
    if (auto* bus = Bus()) {
        // A second Init keeps one pair of observers, not a pair that outlives the manager.
        if (_taskStartId) bus->UnRegisterObserver(_taskStartId);
        if (_taskUIEndId) bus->UnRegisterObserver(_taskUIEndId);
        // Both observers capture this, so they have to be unregistered before the manager goes
        // away; their ids are kept for that.
        _taskStartId = bus->RegisterObserver(kTaskStart, [this](Core::Event::GameEvent&) { _isTaskPlaying = true; });
        _taskUIEndId = bus->RegisterObserver(kTaskUIEnd, [this](Core::Event::GameEvent&) { _isTaskPlaying = false; });
    }
}

// Drops the loaded tasks, the completed map and the chapters, then the observers. The archive is
// not closed here; Release does that.
void TaskManager::OnDestroy() {
    Reset();
    _taskList.clear();
    _jumpList.clear();
    ReleaseAllTaskData(true);
    _chapterModule->Dispose();
    _taskData.clear();
    _rowOrder.clear();
    _isInitialized = false;
    if (auto* bus = Bus()) {
        if (_taskStartId) bus->UnRegisterObserver(_taskStartId);
        if (_taskUIEndId) bus->UnRegisterObserver(_taskUIEndId);
    }
    _taskStartId = _taskUIEndId = 0;
}

// The text comes as a function so that the string is built only when both log switches are on.
// Callers can therefore log whole archives without paying for it otherwise.
void TaskManager::LogFunc(const std::function<std::string()>& text) {
    if (!EnableLog || !ZBDebug::EnableLog || !text) return;
    ZBDebug::Log("cl-log-Task " + text() + "\nstack: ");
}

// Turns an area id into the name used in table paths. Ids up to 10000 give a world alone, so 5
// becomes W5; above that the last four digits are world and area, so 10203 becomes W2A3. An id
// such as 10050 has no world digits and is refused with an empty name.
bool TaskManager::TryGetAreaName(int32_t areaId, std::string& name) {
    name.clear();
    if (areaId <= 10000) {
        name = "W" + std::to_string(areaId % 100);
        return true;
    }
    int32_t digits = areaId % 10000;
    if (digits < 100) return false;
    name = "W" + std::to_string(digits / 100) + "A" + std::to_string(digits % 100);
    return true;
}

// The area where the walk over all areas begins, and the one loaded for an archive without tasks.
// In a branch room a small world number is widened to that world's first area: 2 gives 2 * 100 +
// 10001 = 10201, while a full area id is used as it is.
int32_t TaskManager::GetCurrentWorldFirstId() const {
    if (!_isBranchRoom || _worldAreaId == 0) return kFirstArea;
    if (_worldAreaId >= 1 && _worldAreaId <= 99) return _worldAreaId * 100 + 10001;
    return _worldAreaId;
}

void TaskManager::RefreshMainTaskPath() { mainTaskPath = UserDataPathManager::NewTaskStateDataPath(); }

// ---- archive lists ----

std::vector<int32_t> TaskManager::ListOf(const PlayerArchiveTable* a, TaskState s) {
    if (a == nullptr || a->IsDisposed() || !a->Contains(Slot(s))) return {};
    return const_cast<PlayerArchiveTable*>(a)->GetInt(Slot(s));
}

// Gives a view without copying, for short reads such as a search or a length. It should not be
// held across a change to the list, since it points at memory this code does not own; ListOf is
// there for that case.
std::span<const int32_t> TaskManager::View(const PlayerArchiveTable* a, TaskState s) {
    if (a == nullptr || a->IsDisposed() || !a->Contains(Slot(s))) return {};
    const int32_t* p = nullptr;
    // The position exists, so reading it never grows the table.
    const int32_t n = const_cast<PlayerArchiveTable*>(a)->GetIntPtr(Slot(s), p);
    return {p, static_cast<size_t>(std::max(n, 0))};
}

bool TaskManager::Holds(const PlayerArchiveTable* a, TaskState s, int32_t id) {
    // From the back: the tasks asked about are mostly the latest listed.
    std::span<const int32_t> ids = View(a, s);
    return std::find(ids.rbegin(), ids.rend(), id) != ids.rend();
}

std::vector<int32_t> TaskManager::List(TaskState state) const { return ListOf(_taskArchive.get(), state); }

// Replaces the whole list. Like the other list writers below it does nothing when no usable
// archive is open, so callers need no check of their own.
void TaskManager::SetList(TaskState s, const std::vector<int32_t>& ids) {
    if (ArchiveUsable()) _taskArchive->SetInt(Slot(s), &ids);
}
void TaskManager::Append(TaskState s, int32_t id) {
    if (ArchiveUsable()) _taskArchive->Add<int32_t>(Slot(s), id);
}
void TaskManager::RemoveFrom(TaskState s, int32_t id) {
    if (ArchiveUsable()) _taskArchive->Remove<int32_t>(Slot(s), id);
}
void TaskManager::ClearList(TaskState s) { SetList(s, {}); }
// Empties the list of each state from 0 up to kTaskStateCount. The archive stays open, and
// CreateTaskGraph or JumpTask fills the lists again.
void TaskManager::ClearArchive() {
    for (int32_t k = 0; k < kTaskStateCount; ++k) ClearList(static_cast<TaskState>(k));
}

// Looks for the archive among the open ones and on disk before opening it, and answers null when
// it is nowhere. LoadTaskByPath relies on that null to tell a first start from stored progress.
TaskManager::ArchivePtr TaskManager::OpenArchive(const std::string& path) {
    if (!PlayerArchive::HasArchive(path) && !PlayerArchive::Exists(path) &&
        !storage::ArchiveManager::Instance().IsArchiveFileExit(path, false)) {
        LogFunc([&] { return "TaskManager - LoadArchive " + path + " not found"; });
        return nullptr;
    }
    ArchivePtr a = PlayerArchive::Open(path, storage::ArchiveLabel::Scene, true);
    LogFunc([&] { return "TaskManager - LoadArchive path: " + path + ", archive: " + (a ? a->ToString() : "null"); });
    return a;
}

bool TaskManager::LoadArchive(const std::string& path) {
    _taskArchive = OpenArchive(path);
    _archiveRefused = false;
    return _taskArchive != nullptr;
}

// Takes the area from the first id of the first list that is not empty, so 10203005 gives 10203.
// Finished tasks are asked before open ones, because an open task may already belong to the next
// area.
int32_t TaskManager::AreaOfArchive(const PlayerArchiveTable* a) const {
    for (TaskState s : {TaskState::Completed, TaskState::CompletedAndConfirm, TaskState::InProgress, TaskState::New,
                        TaskState::Current}) {
        std::vector<int32_t> ids = ListOf(a, s);
        if (!ids.empty()) return ids.front() / 1000;
    }
    return GetCurrentWorldFirstId();
}

// Gives nothing while the stored progress is marked as unreadable, so that no caller saves an
// empty state over it.
std::optional<TaskManager::Bytes> TaskManager::GetBytes() const {
    if (!ArchiveUsable() || _archiveRefused) {
        LogFunc([] { return "TaskManager - archive is null or Disposed"; });
        return std::nullopt;
    }
    return _taskArchive->SerializeArchive();
}

std::string TaskManager::GetPath() const {
    if (!ArchiveUsable()) {
        LogFunc([] { return "TaskManager - archive is null or Disposed"; });
        return {};
    }
    return _taskArchive->GetPath();
}

std::string TaskManager::PrintArchive() const { return ArchiveUsable() ? _taskArchive->ToString() : std::string(); }
std::string TaskManager::PrintTask(TaskState state) const { return Joined(List(state)); }

// ---- state resets ----

void TaskManager::DisposeGraphs() {
    _taskGraph.reset();
    _taskGraphTranspose.reset();
}

// Clears what was derived from the loaded area but keeps its tables and the completed map.
// _taskData points at rows inside the table, so this has to run before the table is replaced.
void TaskManager::Initialize() {
    _taskList.clear();
    DisposeGraphs();
    _taskData.clear();
    _rowOrder.clear();
    ReleaseAllTaskData(false);
}

// The row pointers go first, then the area data that reads the table, and last the tables
// themselves.
void TaskManager::Reset() {
    Initialize();
    _taskAreaData.Dispose();
    _currentTable.reset();
    _editorTable.reset();
}

// The completed map survives unless isAppQuit is set, so IsTaskCompleted can still answer for
// other areas between two walks.
void TaskManager::ReleaseAllTaskData(bool isAppQuit) {
    _enterRemainingArea = false;
    _taskWorldAreaList.clear();
    _completedList.clear();
    _remaining.Clear();
    if (isAppQuit) {
        _completed.Clear();
        _completedMapCreated = false;
    }
}

// Closes the archive before the pointer is dropped. currentTaskId goes back to 0 so that the next
// DoTask is not taken for a repeat.
void TaskManager::Release() {
    if (_taskArchive) PlayerArchive::Close(_taskArchive.get());
    _taskArchive.reset();
    _isInitialized = false;
    currentTaskId = 0;
}

// ---- loading ----

Task<void> TaskManager::EnterLoad() {
    while (_loading) co_await Framework::Tasks::YieldAwaitable{};
    // Nothing suspends between the last check of the flag and this line, so of several waiting
    // loads resumed on one thread a single one gets through.
    _loading = true;
}

namespace {
// Opens the load gate again however the load ends.
struct LoadGate {
    // A reference to the manager's own flag, so the manager must outlive each load that is under
    // way.
    bool& flag;
    ~LoadGate() { flag = false; }
};
}  // namespace

std::string TaskManager::TempArchivePath() { return engine::Application::dataPath() + "/../Temp/TaskArchive.bin"; }

void TaskManager::CreateTempArchive() {
    // The folder may not exist yet; the close that writes the file needs it.
    std::error_code ec;
    // A failure to create the folder is not reported here; the open that follows goes ahead either
    // way.
    std::filesystem::create_directories(std::filesystem::path(TempArchivePath()).parent_path(), ec);
    _taskArchive = PlayerArchive::Open(TempArchivePath(), storage::ArchiveLabel::None, false);
    _archiveRefused = false;
}

void TaskManager::DestroyTempArchive() {
    std::error_code ec;
    // A file that does not exist is no error for remove, so destroying the archive twice logs
    // nothing.
    std::filesystem::remove(TempArchivePath(), ec);
    if (ec) Error("TaskManager - cannot delete " + TempArchivePath() + ": " + ec.message());
}

void TaskManager::LoadTaskInEditor(int32_t taskWorldAreaId) {
    Initialize();
    // Without rows the classification would empty the open archive's lists.
    if (LoadTaskDataInEditor(taskWorldAreaId)) CreateTaskGraph(true);
}

// The table is opened before anything is replaced, so on failure the earlier editor table and area
// id stay.
bool TaskManager::LoadTaskDataInEditor(int32_t taskWorldAreaId) {
    std::string area;
    if (!TryGetAreaName(taskWorldAreaId, area)) {
        Error("TaskManager - LoadTaskDataInEditor: " + std::to_string(taskWorldAreaId) + " names no task area");
        return false;
    }
    const std::string name = TaskTablePath(area);
    auto table = tables::KeptTable<StoryTask::TaskDataTable>::Open(*tables_, name, false, true);
    if (!table) {
        Error("TaskManager - LoadTaskDataInEditor: " + name + " is missing or not a task table");
        return false;
    }
    // This may free the table that _taskData still points into; LoadTaskData clears those pointers
    // without reading them before it adds the new rows.
    _editorTable = std::move(table);
    _taskWorldAreaId = taskWorldAreaId;
    LoadTaskData(_editorTable->table);
    return true;
}

bool TaskManager::LoadTaskData() { return LoadTaskDataInEditor(AreaOfArchive(_taskArchive.get())); }

Task<TaskManager::ConvertTable> TaskManager::LoadArchiveConvertDataAsync() {
    auto table = std::make_shared<tables::KeptTable<TaskData::TaskIDMappingDataTable>>(
        tables::KeptTable<TaskData::TaskIDMappingDataTable>::Open(*tables_, kConvertTablePath));
    co_return *table ? table : nullptr;
}

// Leaves `name` empty when the id names no area and filled when a table was looked for. WalkArea
// uses this to pass over the first case quietly and report the second.
tables::KeptTable<StoryTask::TaskDataTable> TaskManager::OpenAreaTable(int32_t areaId, std::string& name) {
    std::string area;
    name.clear();
    if (!TryGetAreaName(areaId, area)) return {};
    name = TaskTablePath(area);
    if (_isBranchRoom) {
        // A branch room may ship its own variant of the area's table.
        std::optional<std::string> tag = Core::AbTestLogic::GetInstance()->GetBranchRoomDataType();
        std::string defaultKey;
        name = Core::GameUtility::GetAbTestBinConfigKey("TaskData", "Task_" + area, "Task_" + area, tag.value_or(""), "_",
                                                        defaultKey);
    }
    return tables::KeptTable<StoryTask::TaskDataTable>::Open(*tables_, name);
}

// The path is taken by value because the coroutine goes on after its caller's own string may be
// gone. The same holds for the other async entry points.
Task<void> TaskManager::LoadDataAsync(std::string path, int32_t worldAreaId, std::function<void()> onComplete,
                                      bool isBranchRoom) {
    Task<void> enter = EnterLoad();
    co_await enter;
    // Created after the wait, not before it: a load that ends while still waiting must not open
    // the gate of the one running. From here on the ungated inner methods are called, because an
    // entry point called from inside would wait for its own gate for ever.
    LoadGate gate{_loading};
    LogFunc([&] { return "TaskManager - LoadTask: " + path + ", worldAreaId: " + std::to_string(worldAreaId); });
    _worldAreaId = worldAreaId;
    _isBranchRoom = isBranchRoom;
    Task<bool> load = LoadTaskByPath(path);
    co_await load;
    const TaskChapterModule& ch = *_chapterModule;
    // Moves on when all chapters of the area are finished, the reward of the current one is
    // collected, and no open task carries tag 1. This must follow the load, which brings the
    // chapter counts up to date.
    if (ch.ChapterCount > 0 && ch.CompletedChapterCount == ch.ChapterCount && ch.CurrentChapter != nullptr &&
        HasTask(TaskState::ChapterRewardCollected, ch.CurrentChapter->ChapterId()) && !CurrentTaskHasTag(1)) {
        // No callback is passed on, since onComplete is called below and would otherwise run
        // twice. Outside the last chapter the reload is forced.
        Task<void> reload = ReloadIfNeed(nullptr, !ch.IsLastChapter());
        co_await reload;
    }
    if (onComplete) onComplete();
}

Task<bool> TaskManager::LoadTaskAsync(std::string path) {
    Task<void> enter = EnterLoad();
    co_await enter;
    LoadGate gate{_loading};
    Task<bool> load = LoadTaskByPath(std::move(path));
    co_return co_await load;
}

Task<bool> TaskManager::LoadTaskAsync(int32_t taskWorldAreaId) {
    Task<void> enter = EnterLoad();
    co_await enter;
    LoadGate gate{_loading};
    Task<bool> load = LoadArea(taskWorldAreaId);
    co_return co_await load;
}

Task<bool> TaskManager::LoadTaskDataAsync(int32_t taskWorldAreaId) {
    Task<void> enter = EnterLoad();
    co_await enter;
    LoadGate gate{_loading};
    Task<bool> load = LoadAreaData(taskWorldAreaId);
    co_return co_await load;
}

Task<void> TaskManager::ReloadTaskIfNeedAsync(std::function<void()> onComplete, bool forceReload) {
    Task<void> enter = EnterLoad();
    co_await enter;
    LoadGate gate{_loading};
    Task<void> reload = ReloadIfNeed(std::move(onComplete), forceReload);
    co_await reload;
}

Task<void> TaskManager::LoadAllTaskDataAsync() {
    Task<void> enter = EnterLoad();
    co_await enter;
    LoadGate gate{_loading};
    WalkAllAreas();
}

Task<bool> TaskManager::LoadTaskByPath(std::string path) {
    ArchivePtr a = OpenArchive(path);
    // No archive was found, so a new one is opened under the same path and label. Its empty lists
    // lead AreaOfArchive to the first area.
    if (!a) a = PlayerArchive::Open(path, storage::ArchiveLabel::Scene, true);
    _taskArchive = a;
    _archiveRefused = false;
    if (a && a->LoadFailed()) {
        // The stored progress is unreadable: it must not be replaced by an empty archive.
        Error("TaskManager - the archive " + path + " holds progress that could not be read; nothing is loaded");
        // The refused archive is closed and dropped, which stops the list writers, and the flag
        // makes GetBytes answer with nothing until another archive is opened.
        PlayerArchive::Close(a.get());
        _taskArchive.reset();
        _archiveRefused = true;
        co_return false;
    }
    Task<bool> load = LoadArea(AreaOfArchive(a.get()));
    bool result = co_await load;
    if (result) RefreshMainTaskId();
    co_return result;
}

Task<bool> TaskManager::LoadArea(int32_t taskWorldAreaId) {
    Task<bool> load = LoadAreaData(taskWorldAreaId);
    bool result = co_await load;
    // Listeners hear of a failed load too, with false and the area that is still current. They run
    // before the language texts are loaded.
    if (ReloadWorldEvent) ReloadWorldEvent->OnTaskReloadFinish(result, _taskWorldAreaId);
    if (auto* bus = Bus()) bus->DispatchEvent(kTaskReloadFinish, result, _taskWorldAreaId);
    if (LoadLanguageByArea) {
        Task<void> texts = LoadLanguageByArea(_taskWorldAreaId);
        co_await texts;
    }
    co_return result;
}

// Name, archive and table are checked before anything is released, so a failed load leaves the
// present area as it was. The steps after that depend on their order.
Task<bool> TaskManager::LoadAreaData(int32_t taskWorldAreaId) {
    std::string name;
    std::string area;
    if (!TryGetAreaName(taskWorldAreaId, area)) co_return false;
    if (!ArchiveUsable()) {
        Error("TaskManager - no archive is open; area " + std::to_string(taskWorldAreaId) + " is not loaded");
        co_return false;
    }
    tables::KeptTable<StoryTask::TaskDataTable> table = OpenAreaTable(taskWorldAreaId, name);
    if (!table) co_return false;
    // A change of area also drops the old tables; loading the same area again needs just the
    // Initialize below.
    if (_isInitialized && _taskWorldAreaId != 0 && _taskWorldAreaId != taskWorldAreaId) Reset();
    Initialize();
    _editorTable.reset();
    _currentTable = std::move(table);
    _taskWorldAreaId = taskWorldAreaId;
    _taskAreaData.SetTable(CurrentAreaTaskTable());
    // The rows come first because the graph is built from them, and the graph step fills the state
    // lists.
    ReadRows();
    CreateTaskGraph(false);
    // The walk splits the present area's tasks by those lists, so it comes after the graph.
    WalkAllAreas();
    // Chapters come last: their counts ask IsTaskCompleted, which needs the lists for this area
    // and the walk's completed map for the others.
    _chapterModule->LoadData(*tables_);
    _chapterModule->UpdateCurrentChapterState(_isBranchRoom, false);
    co_return true;
}

// Fills _taskData and _rowOrder with the rows, and _taskList with the rows and their post-tasks.
// With rows 1 -> 2 and 2 -> 3, where 3 lies in the next area, there are two rows but three tasks
// in _taskList.
void TaskManager::LoadTaskData(const StoryTask::TaskDataTable* root) {
    _taskList.clear();
    _taskData.clear();
    _rowOrder.clear();
    if (root == nullptr || root->Data() == nullptr) return;
    for (const Row* row : *root->Data()) {
        // For a repeated task id the first row wins, and _rowOrder names it once, so the two hold
        // the same ids.
        if (_taskData.emplace(row->TaskId(), row).second) _rowOrder.push_back(row->TaskId());
        if (!ListHolds(_taskList, row->TaskId())) _taskList.push_back(row->TaskId());
        if (const auto* post = row->PostTasks())
            for (int32_t p : *post)
                if (!ListHolds(_taskList, p)) _taskList.push_back(p);
    }
}

// Sized by _taskList, which also holds the post-tasks without a row, so the graph has a vertex for
// each id an edge can name.
std::unique_ptr<TaskGraph> TaskManager::BuildRowGraph() const {
    auto g = std::make_unique<TaskGraph>(static_cast<int32_t>(_taskList.size()));
    // Going by _rowOrder makes the vertex numbers follow the order of the table.
    for (int32_t id : _rowOrder) {
        const Row* row = _taskData.at(id);
        if (const auto* post = row->PostTasks())
            for (int32_t p : *post) g->AddEdge(id, p);
    }
    return g;
}

// Sorts the area's tasks into the state lists from what the archive says is completed. It walks
// the transposed graph, so from later tasks back to their pre-tasks, and stops at completed ones.
// For A -> B -> C with A completed, C has an unfinished pre-task and goes to None, and B, with 1
// of 1 done, is open.
void TaskManager::CreateTaskGraph(bool isChangeCount) {
    _taskGraph = BuildRowGraph();
    _taskGraphTranspose = _taskGraph->TransposeTasks();
    _taskGraph->DFS(0);
    const int32_t* heads = nullptr;
    int32_t headCount = _taskGraphTranspose->GetHead(heads);
    // Copied, because the pointer refers to memory of the graph.
    std::vector<int32_t> starts(heads, heads + headCount);

    ClearList(TaskState::None);
    const PlayerArchiveTable* a = _taskArchive.get();
    auto complete = [&](int32_t id) {
        return Holds(a, TaskState::Completed, id) || Holds(a, TaskState::CompletedAndConfirm, id);
    };
    std::vector<int32_t> none, open;
    std::vector<int32_t> queue;
    std::vector<uint8_t> visited(static_cast<size_t>(_taskGraph->Count()), 0);
    // A task is open when all its pre-tasks are completed, which includes a task with none.
    // Unfinished pre-tasks are queued to be looked at in turn.
    auto classify = [&](int32_t v) {
        int32_t id = 0;
        _taskGraph->TryGetData(v, id);
        if (complete(id)) return;
        const int32_t* pre = nullptr;
        int32_t n = _taskGraphTranspose->GetNext(v, pre);
        int32_t done = 0;
        for (int32_t i = 0; i < n; ++i) {
            int32_t pid = 0;
            _taskGraph->TryGetData(pre[i], pid);
            if (complete(pid))
                ++done;
            else
                queue.push_back(pre[i]);
        }
        (done == n ? open : none).push_back(id);
    };
    for (int32_t v : starts) classify(v);
    for (size_t head = 0; head < queue.size(); ++head) {
        int32_t v = queue[head];
        // A task that comes before two others is queued twice but may be listed once.
        if (visited[static_cast<size_t>(v)]) continue;
        visited[static_cast<size_t>(v)] = 1;
        classify(v);
    }
    std::vector<int32_t> inProgress, current, fresh;
    // Open tasks keep the state the archive had for them, InProgress before Current, and otherwise
    // count as New. One may belong to the next area, which is what NeedReloadTask later looks for.
    // The old lists are read here, so they are written back afterwards.
    for (int32_t id : open) {
        if (Holds(a, TaskState::InProgress, id))
            inProgress.push_back(id);
        else if (Holds(a, TaskState::Current, id))
            current.push_back(id);
        else
            fresh.push_back(id);
    }
    SetList(TaskState::None, none);
    SetList(TaskState::InProgress, inProgress);
    SetList(TaskState::Current, current);
    SetList(TaskState::New, fresh);
    if (isChangeCount) ++ChangeCount;

    // Rows the backward walk did not list lie behind the open tasks and are taken as confirmed.
    // Ids without a row are left out, as they belong to another area. Completed is not emptied, so
    // a task can stand in both finished lists.
    std::unordered_set<int32_t> gathered(none.begin(), none.end());
    gathered.insert(fresh.begin(), fresh.end());
    gathered.insert(current.begin(), current.end());
    gathered.insert(inProgress.begin(), inProgress.end());
    std::vector<int32_t> confirmed;
    for (int32_t id : _taskList)
        if (_taskData.count(id) && !gathered.count(id)) confirmed.push_back(id);
    SetList(TaskState::CompletedAndConfirm, confirmed);
    if (isChangeCount) ++ChangeCount;
    LogFunc([&] { return "TaskManager - CreateTaskGraph " + PrintArchive(); });
    _isInitialized = true;
}

// Puts each row that stands in none of the five lists into None, so it has to run after those
// lists are written.
void TaskManager::CalculateUnrecordedTask(bool isChangeCount) {
    std::unordered_set<int32_t> gathered;
    for (TaskState s : {TaskState::New, TaskState::Current, TaskState::Completed, TaskState::CompletedAndConfirm,
                        TaskState::InProgress})
        for (int32_t id : List(s)) gathered.insert(id);
    std::vector<int32_t> none;
    for (int32_t id : _taskList)
        if (_taskData.count(id) && !gathered.count(id)) none.push_back(id);
    SetList(TaskState::None, none);
    if (isChangeCount) ++ChangeCount;
}

// Keeps the player from being stuck: when nothing is open but tasks remain in None, all of them
// become New.
void TaskManager::HandleRemainTasks() {
    if (!ArchiveUsable()) return;
    if (!List(TaskState::InProgress).empty() || !List(TaskState::Current).empty() || !List(TaskState::New).empty()) return;
    std::vector<int32_t> none = List(TaskState::None);
    if (none.empty()) return;
    std::vector<int32_t> fresh = List(TaskState::New);
    fresh.insert(fresh.end(), none.begin(), none.end());
    SetList(TaskState::New, fresh);
    ClearList(TaskState::None);
    ++ChangeCount;
}

// Tells whether progress has left the loaded area and where it went. A pending jump comes first,
// then the open tasks, then the post-tasks of finished ones. target is meant for use when the
// answer is true; otherwise it may hold the last area looked at.
bool TaskManager::NeedReloadTask(int32_t& target) const {
    target = _taskWorldAreaId;
    if (!_jumpList.empty()) {
        // BeginJumpTask keeps ids of a single area, so the first one speaks for all.
        target = _jumpList.front() / 1000;
        if (target != _taskWorldAreaId) return true;
    }
    for (TaskState s : {TaskState::New, TaskState::Current}) {
        std::vector<int32_t> ids = List(s);
        if (!ids.empty()) {
            target = ids.front() / 1000;
            // The first open task settles it either way. An area without chapters is not a place
            // to move to.
            return target != _taskWorldAreaId && _chapterModule->ContainsId(target);
        }
    }
    if (CurrentAreaTaskTable() == nullptr) return false;
    for (TaskState s : {TaskState::Completed, TaskState::CompletedAndConfirm})
        for (int32_t id : List(s)) {
            const Row* row = HasTaskData(id) ? _taskData.at(id) : nullptr;
            if (row == nullptr || row->PostTasks() == nullptr) continue;
            for (int32_t p : *row->PostTasks()) {
                target = p / 1000;
                // Reached when neither New nor Current holds a task: a finished task that leads
                // into another area, such as 10203009 -> 10204001, makes 10204 the target.
                if (target != _taskWorldAreaId && _chapterModule->ContainsId(target)) return true;
            }
        }
    return false;
}

// Loads the next area when one is due, and otherwise rebuilds the present one if forced. Areas
// 10203 and 10204 both give 102 and share a world; 10301 gives 103 and starts afresh.
Task<void> TaskManager::ReloadIfNeed(std::function<void()> onComplete, bool forceReload) {
    int32_t target = 0;
    bool need = NeedReloadTask(target);
    // A world is the area id's leading digits; moving on within one keeps the archive.
    bool sameWorld = target / 100 == _taskWorldAreaId / 100;
    if (need) {
        Task<bool> load = LoadArea(target);
        co_await load;
        if (sameWorld) {
            if (onComplete) onComplete();
            co_return;
        }
    } else if (!forceReload) {
        // Nothing was done, so onComplete is not called. A caller that depends on it has to force
        // the reload, as OneClickBuild does.
        co_return;
    }
    // With the lists emptied nothing counts as completed, so the rebuilt graph offers the area's
    // first tasks as New. The walk is repeated because its split rested on the old lists.
    ClearArchive();
    DisposeGraphs();
    CreateTaskGraph(true);
    WalkAllAreas();
    if (onComplete) onComplete();
}

// Reads one area, puts its tasks into the completed or remaining list and queues the areas its
// post-tasks lead to.
void TaskManager::WalkArea(int32_t area, std::vector<int32_t>& queued) {
    std::string name;
    tables::KeptTable<StoryTask::TaskDataTable> table = OpenAreaTable(area, name);
    if (name.empty()) return;
    if (!table) {
        Error("TaskManager - LoadAllTaskDataInternalAsync: " + name + "文件解析失败");
        return;
    }
    // The list doubles as the record of areas already seen, so areas that link to each other are
    // not walked for ever.
    if (!ListHolds(_taskWorldAreaList, area)) _taskWorldAreaList.push_back(area);
    const auto* rows = table->table->Data();
    if (rows == nullptr) return;
    for (flatbuffers::uoffset_t i = 0; i < rows->size(); ++i) {
        const Row* row = rows->Get(i);
        int32_t rowArea = row->TaskId() / 1000;
        if (rowArea != area) {
            Error("TaskManager - LoadAllTaskDataInternalAsync: " + name + "存在不同区域的任务ID " + std::to_string(rowArea) +
                  ":" + std::to_string(area) + "[" + std::to_string(i) + "]");
            // The rest of the table is skipped, while the rows before this one stay counted.
            break;
        }
        if (const auto* post = row->PostTasks())
            for (int32_t p : *post)
                if (!ListHolds(_taskWorldAreaList, p / 1000)) {
                    // Marked as seen when queued, not when walked, so a second link to the same
                    // area does not queue it again.
                    _taskWorldAreaList.push_back(p / 1000);
                    queued.push_back(p / 1000);
                }
        TaskRuntimeData entry{row->TaskId(), row->Star(), row->AddStars()};
        bool behind;
        // The walk starts at the first area, so its place relative to the present area tells what
        // is done. With 10101 -> 10102 -> 10103 and 10102 present, tasks of 10101 are completed,
        // those of 10103 remain, and 10102 is split by its state lists.
        if (rowArea == _taskWorldAreaId) {
            behind = IsTaskCompleted(row->TaskId());
            _enterRemainingArea = true;
        } else {
            behind = !_enterRemainingArea;
        }
        if (behind)
            _completedList.push_back(entry);
        else
            _remaining.Add(entry);
    }
}

void TaskManager::WalkAllAreas() {
    ReleaseAllTaskData(false);
    try {
        // Depth first: an area's whole subtree before the next area it queued.
        struct Frame {
            std::vector<int32_t> queued;
            size_t next = 0;
        };
        std::vector<Frame> stack(1);
        WalkArea(GetCurrentWorldFirstId(), stack.back().queued);
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next >= top.queued.size()) {
                stack.pop_back();
                continue;
            }
            // Read out before the push below, because growing the stack can move the frames and
            // leave `top` dangling.
            int32_t area = top.queued[top.next++];
            Frame child;
            WalkArea(area, child.queued);
            stack.push_back(std::move(child));
        }
    } catch (const std::exception& e) {
        // What was gathered before the failure is kept, and the completed map still counts as
        // created.
        Error(std::string("TaskManager - LoadAllTaskDataAsync ") + e.what() + " ");
    }
    _completedMapCreated = true;
    // Add refuses ids it already holds, so repeated walks do not double the entries.
    for (const TaskRuntimeData& d : _completedList) _completed.Add(d);
    LogFunc([] { return "TaskManager - LoadAllTaskDataAsync Completed"; });
}

// Checks the loaded rows for loops and for more than one separate line of tasks, and logs what it
// finds. It works on a graph of its own, so the one in use keeps its state.
bool TaskManager::CheckClosedLoop() {
    std::unique_ptr<TaskGraph> g = BuildRowGraph();
    const int32_t* order = nullptr;
    int32_t count = g->TopologicalSort(0, order);
    auto idOf = [&](int32_t v) {
        int32_t id = 0;
        g->TryGetData(v, id);
        return id;
    };
    std::vector<std::vector<int32_t>> cycles;
    const IntList* found = nullptr;
    int32_t n = g->GetCycleList(found);
    // The cycles are copied out as vertex numbers; idOf turns them into task ids for the message.
    for (int32_t i = 0; i < n; ++i) cycles.emplace_back(found[i].Ptr, found[i].Ptr + found[i].Length());
    // The search passes over a loop of two tasks (each is the other's parent); neither could ever unlock.
    for (int32_t u = 0; u < g->Count(); ++u) {
        const int32_t* next = nullptr;
        int32_t m = g->GetNext(u, next);
        for (int32_t i = 0; i < m; ++i) {
            int32_t w = next[i];
            // Each pair is looked at once, from its lower vertex. This also passes over a task
            // that points at itself.
            if (w <= u) continue;
            const int32_t* back = nullptr;
            int32_t k = g->GetNext(w, back);
            if (std::find(back, back + k, u) == back + k) continue;
            // The vertex the search discovered later is listed first.
            bool uFirst = g->GetDiscover(u) < g->GetDiscover(w);
            cycles.push_back(uFirst ? std::vector<int32_t>{w, u} : std::vector<int32_t>{u, w});
        }
    }
    if (!cycles.empty()) {
        std::string text = "TaskManager - 任务线有环：";
        for (size_t c = 0; c < cycles.size(); ++c) {
            text += "cycle" + std::to_string(c + 1) + ": ";
            for (int32_t v : cycles[c]) text += "    " + std::to_string(idOf(v));
            text += "\n";
        }
        Error(text);
        return false;
    }
    const IntList* components = nullptr;
    n = g->GetConnectedComponents(components);
    std::string text;
    int32_t withTasks = 0;
    for (int32_t c = 0; c < n; ++c) {
        text += "connected component" + std::to_string(c + 1) + ": ";
        bool any = false;
        for (int32_t i = 0; i < components[c].Length(); ++i) {
            int32_t id = idOf(components[c][i]);
            // A vertex that no edge has numbered reads as id 0, so a component made up of such
            // vertices does not count as a line of tasks.
            any = any || id != 0;
            text += "    " + std::to_string(id);
        }
        text += "\n";
        if (any) ++withTasks;
    }
    if (withTasks > 1) {
        Error("TaskManager - 存在多条相互独立的任务线：\n" + text);
        return false;
    }
    LogFunc([&] {
        std::string t = "TaskManager - 拓扑排序: ";
        for (int32_t i = 0; i < count; ++i) t += Padded(idOf(order[i]));
        return t;
    });
    return true;
}

// ---- queries ----

bool TaskManager::HasTask(TaskState state, int32_t taskId) const { return Holds(_taskArchive.get(), state, taskId); }

int32_t TaskManager::GetTaskLength(TaskState state) const { return GetTaskLength(_taskArchive.get(), state); }

int32_t TaskManager::GetTaskLength(const PlayerArchiveTable* archive, TaskState state) {
    return static_cast<int32_t>(View(archive, state).size());
}

// An index outside the list is logged as an error and gives nothing. HasTaskData with the same
// arguments asks quietly beforehand.
std::optional<int32_t> TaskManager::GetTask(TaskState state, int32_t index) const {
    std::vector<int32_t> ids = List(state);
    if (index < 0 || index >= static_cast<int32_t>(ids.size())) {
        Error("TaskManager - GetTask: index " + std::to_string(index) + " is outside list " +
              std::to_string(Slot(state)) + " of " + std::to_string(ids.size()) + " tasks");
        return std::nullopt;
    }
    return ids[static_cast<size_t>(index)];
}

bool TaskManager::HasTaskData(int32_t taskId) const { return _taskData.count(taskId) != 0; }

bool TaskManager::HasTaskData(TaskState state, int32_t index) const {
    std::vector<int32_t> ids = List(state);
    return index >= 0 && index < static_cast<int32_t>(ids.size()) && HasTaskData(ids[static_cast<size_t>(index)]);
}

// Logs an error when the id has no row, so callers that expect gaps ask HasTaskData or search
// _taskData themselves. The row belongs to the loaded table and must not be kept past the next
// load.
const TaskManager::Row* TaskManager::GetTaskData(int32_t taskId) const {
    auto it = _taskData.find(taskId);
    if (it == _taskData.end()) {
        Error("TaskManager - 任务" + std::to_string(taskId) + "数据不存在");
        return nullptr;
    }
    return it->second;
}

const TaskManager::Row* TaskManager::GetTaskData(TaskState state, int32_t index) const {
    std::optional<int32_t> id = GetTask(state, index);
    return id ? GetTaskData(*id) : nullptr;
}

int32_t TaskManager::GetTaskStar(int32_t taskId) const {
    auto it = _taskData.find(taskId);
    return it == _taskData.end() ? 0 : it->second->Star();
}

bool TaskManager::HasTag(TaskState state, int32_t tag) const {
    for (int32_t id : List(state)) {
        auto it = _taskData.find(id);
        if (it != _taskData.end() && it->second->Tag() == tag) return true;
    }
    return false;
}

bool TaskManager::CurrentTaskHasTag(int32_t tag) const {
    return HasTag(TaskState::Current, tag) || HasTag(TaskState::New, tag) || HasTag(TaskState::InProgress, tag);
}

// Tasks of the loaded area are judged by the archive, which changes with each submit. Tasks
// elsewhere are judged by the map the area walk fills, and count as unfinished until the first
// walk is over.
bool TaskManager::IsTaskCompleted(int32_t taskId) const {
    if (taskId / 1000 == _taskWorldAreaId)
        return HasTask(TaskState::Completed, taskId) || HasTask(TaskState::CompletedAndConfirm, taskId);
    return _completedMapCreated && _completed.Contains(taskId);
}

// The edges come from g but the ids from _taskGraph, which works because both graphs share one
// numbering. An id the graph does not know gives an empty result.
std::vector<int32_t> TaskManager::Neighbours(const TaskGraph* g, int32_t taskId) const {
    std::vector<int32_t> out;
    int32_t v = 0;
    if (g == nullptr || _taskGraph == nullptr || !g->TryGetNum(taskId, v)) return out;
    const int32_t* next = nullptr;
    int32_t n = g->GetNext(v, next);
    for (int32_t i = 0; i < n; ++i) {
        int32_t id = 0;
        _taskGraph->TryGetData(next[i], id);
        out.push_back(id);
    }
    return out;
}

// Returns the full number of post-tasks even when fewer fit: with 12 of them and length 10, ten
// are written and 12 comes back. Callers have to cap the result before reading the array; null
// just asks for the number.
int32_t TaskManager::GetNextTask(int32_t taskId, int32_t length, int32_t* ids) const {
    std::vector<int32_t> next = Neighbours(_taskGraph.get(), taskId);
    for (int32_t i = 0; ids && i < std::min<int32_t>(length, static_cast<int32_t>(next.size())); ++i) ids[i] = next[static_cast<size_t>(i)];
    return static_cast<int32_t>(next.size());
}

int32_t TaskManager::GetLastTask(int32_t taskId, int32_t length, int32_t* ids) const {
    std::vector<int32_t> last = Neighbours(_taskGraphTranspose.get(), taskId);
    for (int32_t i = 0; ids && i < std::min<int32_t>(length, static_cast<int32_t>(last.size())); ++i) ids[i] = last[static_cast<size_t>(i)];
    return static_cast<int32_t>(last.size());
}

// True when some post-task has a pre-cutscene and no other unfinished task holds such a post-task
// back. If S needs A and C, asking for A gives false while C is open and true once C is completed.
// At most ten neighbours are looked at on each side.
bool TaskManager::NeedPlayPreCutscene(int32_t taskId) const {
    int32_t post[10];
    int32_t n = std::min(GetNextTask(taskId, 10, post), 10);
    bool found = false, all = true;
    for (int32_t i = 0; i < n; ++i) {
        int32_t s = post[i];
        // A post-task in another area rules the cutscene out, even if an earlier one qualified.
        if (s / 1000 != taskId / 1000) return false;
        auto it = _taskData.find(s);
        if (it == _taskData.end() || it->second->PreCutscene() <= 0) continue;
        int32_t pre[10];
        int32_t m = std::min(GetLastTask(s, 10, pre), 10);
        for (int32_t j = 0; j < m; ++j)
            if (!IsTaskCompleted(pre[j])) all = all && pre[j] == taskId;
        found = true;
    }
    return found && all;
}

int32_t TaskManager::GetCurrentAreaCompletedTaskCount() const {
    // A set, because after a graph rebuild the same task can stand in both finished lists and must
    // count once.
    std::unordered_set<int32_t> ids;
    for (TaskState s : {TaskState::Completed, TaskState::CompletedAndConfirm})
        for (int32_t id : List(s)) ids.insert(id);
    return static_cast<int32_t>(ids.size());
}

float TaskManager::GetProgress() const {
    int32_t rows = GetCurrentAreaTaskCount();
    if (rows == 0) return 0.0f;
    return static_cast<float>(GetCurrentAreaCompletedTaskCount()) / static_cast<float>(rows);
}

float TaskManager::GetChapterProgress() const {
    const TaskChapterModule& ch = *_chapterModule;
    // A chapter with no counted tasks shows as full, which also avoids dividing by zero. Otherwise
    // 3 of 4 tasks give 0.75.
    if (ch.TaskCount == 0 || ch.TaskCount == ch.CompletedTaskCount) return 1.0f;
    return static_cast<float>(ch.CompletedTaskCount) / static_cast<float>(ch.TaskCount);
}

std::string TaskManager::GetChapterProgressText() const {
    return std::to_string(_chapterModule->CompletedTaskCount) + "/" + std::to_string(_chapterModule->TaskCount);
}

const TaskManager::Row* TaskManager::TryGetCostLeastStarsTask() const {
    const Row* best = nullptr;
    for (TaskState s : {TaskState::Current, TaskState::New})
        for (int32_t id : List(s)) {
            auto it = _taskData.find(id);
            // Tasks with a pre-cutscene are left out, as are ids whose row lies in another area.
            if (it == _taskData.end() || it->second->PreCutscene() >= 1) continue;
            // On equal cost the earlier one stays, so Current goes before New.
            if (best == nullptr || it->second->Star() < best->Star()) best = it->second;
        }
    return best;
}

bool TaskManager::TryGetCanCompleteTaskCount(int32_t starNum, int32_t& taskCount) const {
    taskCount = 0;
    for (TaskState s : {TaskState::Current, TaskState::New})
        for (int32_t id : List(s)) {
            auto it = _taskData.find(id);
            if (it == _taskData.end() || it->second->PreCutscene() >= 1) continue;
            // Each task is compared with starNum by itself, not as a running sum: 5 stars against
            // costs 3, 4 and 6 gives 2, although 3 and 4 together cost 7.
            if (it->second->Star() <= starNum) ++taskCount;
        }
    return taskCount > 0;
}

// The first id of the first list that is not empty, asked in the order Current, New, InProgress.
// Null stands for the open archive, and 0 means no open task.
int32_t TaskManager::GetCurrentTaskId(const PlayerArchiveTable* archive) const {
    const PlayerArchiveTable* a = archive ? archive : _taskArchive.get();
    LogFunc([] { return "GetCurrentTaskId"; });
    const std::pair<TaskState, const char*> lists[] = {
        {TaskState::Current, "current"}, {TaskState::New, "new"}, {TaskState::InProgress, "inProgress"}};
    for (const auto& [s, name] : lists) {
        std::span<const int32_t> ids = View(a, s);
        LogFunc([&, name = name] { return std::string("GetCurrentTaskId ") + name + " len: " + std::to_string(ids.size()); });
        if (!ids.empty()) return ids.front();
    }
    return 0;
}

int32_t TaskManager::GetLastTaskId(const PlayerArchiveTable* archive) const {
    const PlayerArchiveTable* a = archive ? archive : _taskArchive.get();
    LogFunc([] { return "GetLastTaskId"; });
    const std::pair<TaskState, const char*> lists[] = {{TaskState::Completed, "complete"},
                                                       {TaskState::CompletedAndConfirm, "completeAndConfirm"}};
    // Completed holds what was finished since the last ConfirmTask, so its last entry is newer
    // than those in CompletedAndConfirm.
    for (const auto& [s, name] : lists) {
        std::span<const int32_t> ids = View(a, s);
        LogFunc([&, name = name] { return std::string("GetLastTaskId ") + name + " len: " + std::to_string(ids.size()); });
        if (!ids.empty()) return ids.back();
    }
    LogFunc([] { return "GetLastTaskId no return 0"; });
    return 0;
}

// Updates the two main task ids from the main archive alone. While another archive is open it
// returns early and the last known ids stay.
void TaskManager::RefreshMainTaskId() {
    LogFunc([] { return "RefreshMainTaskId"; });
    ArchivePtr a;
    if (ArchiveUsable()) {
        if (_taskArchive->GetPath() != mainTaskPath) {
            LogFunc([] { return "RefreshMainTaskId error return"; });
            return;
        }
        a = _taskArchive;
    } else {
        // With no archive open, the stored main archive is opened to read from; _taskArchive is
        // left unset.
        a = OpenArchive(mainTaskPath);
        LogFunc([] { return "TaskManager  LoadArchiveTable(mainTaskPath)"; });
    }
    if (!a || a->GetPath() != mainTaskPath || a->LoadFailed()) {
        LogFunc([&] { return std::string("null return archive: ") + (a ? "True" : "False"); });
        return;
    }
    currentMainTaskId = GetCurrentTaskId(a.get());
    lastMainTaskId = GetLastTaskId(a.get());
    LogFunc([&] {
        return "RefreshMainTaskId result currentMainTaskId: " + std::to_string(currentMainTaskId) +
               ", lastMainTaskId: " + std::to_string(lastMainTaskId);
    });
}

int32_t TaskManager::GetCurrentMainTaskId() {
    // 0 means not known yet or no open task, so the lookup is tried again on each call until it
    // finds one.
    if (currentMainTaskId <= 0) RefreshMainTaskId();
    return currentMainTaskId;
}

int32_t TaskManager::GetLastMainTaskId() {
    if (lastMainTaskId <= 0) RefreshMainTaskId();
    return lastMainTaskId;
}

int32_t TaskManager::GetCurrentMainTaskWorldId() {
    if (currentMainTaskId < 1) RefreshMainTaskId();
    // Takes the world from the id's leading digits: 10203005 / 100000 is 102, less 100 is world 2.
    // With no main task the result is -100.
    return currentMainTaskId / 100000 - 100;
}

engine::Vector2 TaskManager::GetCurChapterPosition() const {
    const StoryTask::ChapterData* chapter = _chapterModule->CurrentChapter;
    storyworld::VirtualWorld* world = storyworld::VirtualWorld::Root();
    storyworld::TaskTableManager* table = world ? world->GetCurrentTaskTable() : nullptr;
    const storyworld::AreaTaskRecordManager* records = table ? table->TaskRecordManager() : nullptr;
    int32_t index = 0;
    std::span<const storyworld::TaskNpcRecord> npcs;
    // The position is looked up through the chapter's last task. Each missing link, from the world
    // to the record, ends in a default position instead of an error.
    if (chapter == nullptr || records == nullptr || !records->TryGetRecordIndex(chapter->LastTask(), index) ||
        !records->TryGetNpcRecords(index, npcs))
        return {};
    // Character 1 is the main character.
    for (const storyworld::TaskNpcRecord& n : npcs)
        if (n.NpcId == 1) return {n.X, n.Y};
    return {};
}

void TaskManager::SetCameraPos() const {
    storyworld::VirtualWorld* world = storyworld::VirtualWorld::Root();
    storyworld::BaseCameraController* camera = world ? world->_baseCameraController : nullptr;
    if (camera == nullptr) {
        Error("TaskManager - SetCameraPos: the story world has no home camera");
        return;
    }
    engine::Vector2 p = GetCurChapterPosition();
    // Size 0: the controller falls back to its default zoom.
    camera->MoveCamera(engine::Vector3{p.x, p.y, -10}, 0, 1, engine::Ease::InOutQuart, nullptr);
}

// Adds up the stars of the chapter's unfinished tasks, following post-tasks from the first task.
// With costs 2, 3 and 4 and the first one done the result is 7.
int32_t TaskManager::GetCurChapterStar() {
    _starCount = 0;
    const StoryTask::ChapterData* c = _chapterModule->CurrentChapter;
    if (c == nullptr) return 0;
    std::vector<int32_t> stack{c->FirstTask()};
    std::unordered_set<int32_t> visited;
    while (!stack.empty()) {
        int32_t id = stack.back();
        stack.pop_back();
        if (!visited.insert(id).second) continue;
        if (!IsTaskCompleted(id)) _starCount += GetTaskStar(id);
        // The last task itself is counted, but its post-tasks belong to the next chapter and are
        // not followed.
        if (id == c->LastTask()) continue;
        auto it = _taskData.find(id);
        if (it == _taskData.end() || it->second->PostTasks() == nullptr) continue;
        for (int32_t p : *it->second->PostTasks())
            if (!visited.count(p)) stack.push_back(p);
    }
    return _starCount;
}

// ---- operations ----

void TaskManager::DoTask(int32_t taskId, bool needPlayTimeLine) {
    LogFunc([&] {
        return "DoTask taskId: " + std::to_string(taskId) + ", needPlayTimeLine: " + (needPlayTimeLine ? "True" : "False") +
               ", currentTaskId: " + std::to_string(currentTaskId);
    });
    // Starting the task that is already current does nothing, so neither the event nor the
    // timeline is repeated.
    if (taskId == currentTaskId) return;
    currentTaskId = taskId;
    AddInProgress(taskId);
    RecodePlayingAmbientSoundTask(taskId);
    // AddInProgress raises the count as well, so one call can add 2. The number shows that
    // something changed, not how many operations ran.
    ++ChangeCount;
    // Sent after the lists are written, so observers already find the task in InProgress.
    if (auto* bus = Bus()) bus->DispatchEvent(kTaskStart);
    ZBDebug::Log("TaskManager.DoTask");
    if (needPlayTimeLine && PlayTimeline) PlayTimeline(taskId);
}

void TaskManager::AddInProgress(int32_t taskId) {
    if (HasTask(TaskState::InProgress, taskId)) {
        LogFunc([&] { return "AddInProgress already inProgress taskID: " + std::to_string(taskId); });
        return;
    }
    LogFunc([&] { return "AddInProgress add to inProgress taskID: " + std::to_string(taskId); });
    Append(TaskState::InProgress, taskId);
    ++ChangeCount;
}

void TaskManager::RecodePlayingAmbientSoundTask(int32_t taskId) {
    if (!ArchiveUsable()) return;
    // Written at position 0, so a new task takes the place of the one before.
    _taskArchive->Set<int32_t>(Slot(TaskState::AmbientSound), 0, taskId);
}

int32_t TaskManager::GetPlayingAmbientSoundTask() const {
    std::vector<int32_t> ids = List(TaskState::AmbientSound);
    return ids.empty() ? 0 : ids.front();
}

// Despite its name this changes state: it takes the task out of all the open lists that hold it.
// The result tells whether it was open at all.
bool TaskManager::CheckCompletedTask(int32_t completedTask) {
    bool any = false;
    for (TaskState s : {TaskState::InProgress, TaskState::New, TaskState::Current})
        if (HasTask(s, completedTask)) {
            RemoveFrom(s, completedTask);
            any = true;
        }
    if (any) ++ChangeCount;
    return any;
}

// Finishes an open task and unlocks the post-tasks that waited for it. If D needs A and B,
// submitting A leaves D in None, and submitting B moves it to New.
void TaskManager::SubmitTask(int32_t completedTask) {
    LogFunc([&] { return "SubmitTask completedTask: " + std::to_string(completedTask); });
    // A task that is not open, for instance one submitted a second time, ends here with nothing
    // changed.
    if (!CheckCompletedTask(completedTask)) {
        LogFunc([&] { return "SubmitTask completedTask: " + std::to_string(completedTask) + " no complete"; });
        return;
    }
    // Must come before the loop below, which counts this task among the completed pre-tasks.
    if (!HasTask(TaskState::Completed, completedTask)) Append(TaskState::Completed, completedTask);
    ++ChangeCount;
    int32_t v = 0;
    if (_taskGraph && _taskGraph->TryGetNum(completedTask, v)) {
        for (int32_t next : Neighbours(_taskGraph.get(), completedTask)) {
            bool unlocked = true;
            for (int32_t pre : Neighbours(_taskGraphTranspose.get(), next))
                // The short list of this round's completions first: it mostly holds the task just submitted.
                if (!HasTask(TaskState::Completed, pre) && !HasTask(TaskState::CompletedAndConfirm, pre)) {
                    LogFunc([&] {
                        return "SubmitTask completedTask: " + std::to_string(completedTask) +
                               " preTask not complete ID: " + std::to_string(pre);
                    });
                    unlocked = false;
                    break;
                }
            if (!unlocked) continue;
            // The post-task may lie in another area. It is listed all the same, and NeedReloadTask
            // later finds the way onward through it.
            Append(TaskState::New, next);
            RemoveFrom(TaskState::None, next);
            ++ChangeCount;
            LogFunc([&] {
                return "SubmitTask completedTask: " + std::to_string(completedTask) + " add new postID: " + std::to_string(next);
            });
        }
        // Brings the walk's results up to date without a new walk: the task joins the completed
        // ones and leaves the remaining ones. A task without a row is entered with 0 stars.
        if (!_completed.Contains(completedTask)) {
            auto it = _taskData.find(completedTask);
            TaskRuntimeData d{completedTask, it != _taskData.end() ? it->second->Star() : 0,
                              it != _taskData.end() ? it->second->AddStars() : 0};
            _completed.Add(d);
            _completedList.push_back(d);
        }
        _remaining.Remove(completedTask);
    } else {
        LogFunc([&] { return "SubmitTask completedTask: " + std::to_string(completedTask) + " taskGraph.TryGetNum false"; });
    }
    RefreshMainTaskId();
}

// Moves New to Current and Completed to CompletedAndConfirm, then empties the lists they came from
// along with Tips.
void TaskManager::ConfirmTask(bool isChangeCount) {
    std::vector<int32_t> fresh = List(TaskState::New);
    LogFunc([&] { return std::string("ConfirmTask isChangeCount: ") + (isChangeCount ? "True" : "False"); });
    if (!fresh.empty()) {
        std::vector<int32_t> current = List(TaskState::Current);
        current.insert(current.end(), fresh.begin(), fresh.end());
        SetList(TaskState::Current, current);
    }
    for (int32_t id : List(TaskState::Completed))
        if (!HasTask(TaskState::CompletedAndConfirm, id)) Append(TaskState::CompletedAndConfirm, id);
    ClearList(TaskState::New);
    ClearList(TaskState::Completed);
    ClearList(TaskState::Tips);
    if (isChangeCount) ++ChangeCount;
    RefreshMainTaskId();
}

void TaskManager::CancelTask() {
    // A started task normally stays in Current; it goes back only when it left.
    for (int32_t id : List(TaskState::InProgress))
        if (!HasTask(TaskState::Current, id)) Append(TaskState::Current, id);
    ClearList(TaskState::InProgress);
    ++ChangeCount;
}

void TaskManager::ConfirmTips() {
    // The tasks also stay in New; ConfirmTask later empties both lists.
    for (int32_t id : List(TaskState::New)) Append(TaskState::Tips, id);
    ++ChangeCount;
}

bool TaskManager::IsChapterRewardCollected(int32_t chapterId) const {
    return HasTask(TaskState::ChapterRewardCollected, chapterId);
}
bool TaskManager::IsChapterAnimationPlayed(int32_t chapterId) const {
    return HasTask(TaskState::ChapterAnimationPlayed, chapterId);
}
void TaskManager::SetChapterRewardAsCollected(int32_t chapterId) {
    // The list is replaced, not extended, so just the latest chapter is remembered and an earlier
    // one reads as not collected. SetChapterAnimationAsPlayed works the same way.
    SetList(TaskState::ChapterRewardCollected, {chapterId});
    ++ChangeCount;
}
void TaskManager::SetChapterAnimationAsPlayed(int32_t chapterId) {
    SetList(TaskState::ChapterAnimationPlayed, {chapterId});
    ++ChangeCount;
}

void TaskManager::BeginJumpTask(int32_t taskId) { _jumpList = {taskId}; }

// Keeps the ids of the highest area named, in the order given. From 10101005, 10102001, 10102003
// and 10101009 the list becomes 10102001 and 10102003. Null or no ids leave it empty.
void TaskManager::BeginJumpTask(const int32_t* ids, int32_t length) {
    _jumpList.clear();
    int32_t highest = 0;
    for (int32_t i = 0; ids && i < length; ++i) {
        int32_t a = ids[i] / 1000;
        if (a > highest) {
            _jumpList.clear();
            highest = a;
        }
        if (a >= highest) _jumpList.push_back(ids[i]);
    }
}

// Moves progress straight to the tasks set by BeginJumpTask. The area they belong to must be
// loaded already, since ids not in its graph are reported and dropped.
void TaskManager::JumpTask(bool isOneClickTask) {
    if (_jumpList.empty() || !_taskGraph) return;
    std::vector<int32_t> vertices;
    for (int32_t id : _jumpList) {
        int32_t v = 0;
        if (_taskGraph->TryGetNum(id, v))
            vertices.push_back(v);
        else
            Error("TaskManager - JumpTask: task " + std::to_string(id) + " is not in the task graph of area " +
                  std::to_string(_taskWorldAreaId) + "; dropped");
    }
    // Kept aside for the notifications at the end, when the jump list has been emptied.
    int32_t first = _jumpList.front();
    if (vertices.empty()) {
        _jumpList.clear();
        return;
    }
    IntList searched(engine::Allocator::Persistent);
    std::unique_ptr<TaskGraph> trimmed =
        _taskGraph->TrimForwardTasks(*_taskGraphTranspose, vertices.data(), static_cast<int32_t>(vertices.size()), searched);
    trimmed->DFS(0);
    // The transpose is made before the move below, which leaves `trimmed` empty. Both graphs are
    // replaced together so that their numbering still agrees.
    _taskGraphTranspose = trimmed->TransposeTasks();
    _taskGraph = std::move(trimmed);
    std::vector<int32_t> confirmed, heads;
    for (int32_t i = 0; i < searched.Length(); ++i) {
        int32_t id = 0;
        // The trimmed graph keeps the old numbering, so the vertices found during the trim can be
        // looked up in it.
        _taskGraph->TryGetData(searched[i], id);
        confirmed.push_back(id);
    }
    searched.Dispose();
    const int32_t* h = nullptr;
    int32_t hn = _taskGraph->GetHead(h);
    for (int32_t i = 0; i < hn; ++i) {
        int32_t id = 0;
        _taskGraph->TryGetData(h[i], id);
        heads.push_back(id);
    }
    // Progress is rewritten from scratch: the heads of the trimmed graph become New and the
    // searched tasks count as confirmed.
    ClearArchive();
    SetList(TaskState::New, heads);
    SetList(TaskState::CompletedAndConfirm, confirmed);
    ++ChangeCount;
    // Runs once both lists are written, so that the tasks left over go to None. HandleRemainTasks
    // then opens those if the jump left nothing to do.
    CalculateUnrecordedTask(true);
    HandleRemainTasks();
    _chapterModule->UpdateCurrentChapterState(_isBranchRoom, true);
    // Emptied after use, or NeedReloadTask would go on steering towards the old target.
    _jumpList.clear();
    LogFunc([&] { return "TaskManager - JumpTask " + PrintArchive(); });
    if (JumpTaskEvent) JumpTaskEvent->OnJumpTask(first, isOneClickTask);
    if (OnJumpTask) OnJumpTask(first, isOneClickTask);
    RefreshMainTaskId();
}

void TaskManager::OneClickBuild(int32_t taskId) {
    BeginJumpTask(taskId);
    // The reload is forced because otherwise the callback, which makes the jump, would not run for
    // a task in the loaded area. The task object is kept in _started so that it outlives this
    // call.
    _started.push_back(ReloadTaskIfNeedAsync([this] { OnJumpTaskFinish(); }, true));
    // Finished reloads are swept out on each call, so the list does not grow with use.
    _started.erase(std::remove_if(_started.begin(), _started.end(), [](const Task<void>& t) { return t.IsCompleted(); }),
                   _started.end());
    if (StartDownload) StartDownload();
}

void TaskManager::OnJumpTaskFinish() {
    // The jump is made first, so that those told afterwards see the new lists.
    JumpTask(true);
    if (auto* bus = Bus()) bus->DispatchEvent(kGMTaskJump);
    if (GMJumpTaskChange) GMJumpTaskChange(_taskWorldAreaId, _taskWorldAreaId);
}

}  // namespace story
