#include "story/entry/story_world_entry.h"

#include "story/dialogs/dialog_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>


#include "content/modules/ab_dlc_manager.h"
#include "content/modules/area_utility.h"
#include "content/modules/dlc_status_button.h"
#include "data/storage/archive_data.h"
#include "data/storage/archive_data_manager.h"
#include "data/storage/archive_manager.h"
#include "data/storage/int_array2_data_manager.h"
#include "data/tables/runtime_table_hooks.h"
#include "content/requests/asset_key_manager.h"
#include "content/requests/asset_request_pack.h"
#include "engine/asset_package.h"
#include "engine/cutscene_player.h"
#include "engine/layer_mask.h"
#include "engine/file_reader.h"
#include "engine/object.h"
#include "engine/log_console.h"
#include "match3/guide/home/guide_manager.h"
#include "runtime/core/task.h"
#include "runtime/core/singleton.h"
#include "runtime/core/world_config_table_instance.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "runtime/diagnostics/timeline_helpers.h"
#include "runtime/input/gesture_picking.h"
#include "services/audio/audio_manager.h"
#include "services/gm/gm_behaviour.h"
#include "services/lua/lua_manager.h"
#include "story/dialogs/dialog_module.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_services.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_controller_lua.h"
#include "story/npc/npc_controller_manager.h"
#include "story/npc/load_animation_manager.h"
#include "story/npc/npc_hand_object.h"
#include "tables/character_tables.h"
#include "story/npc/npc_template.h"
#include "startup/boot/function_unlock_bindings.h"
#include "story/tasks/preview_furniture_controller.h"
#include "story/tasks/task_chapter_module.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_manager_lua.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/dialog_clip.h"
#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/npc_timeline_clip.h"
#include "story/timeline/story_cutscene_player.h"
#include "runtime/core/layer_mask_define.h"
#include "runtime/motion/engine_utility.h"
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/timeline_component_kinds.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/timeline_manager_lua.h"
#include "story/timeline/video_timeline_clip.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/attachments/attachment_component.h"
#include "storyworld/navigation/editor/home_editor_renderer.h"
#include "storyworld/camera/base_camera_controller.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/camera/home_touch.h"
#include "storyworld/camera/world_object_picker.h"
#include "storyworld/scene/scene_manager.h"
#include "storyworld/furniture/gift_furniture_manager.h"
#include "storyworld/furniture/gift_furniture_manager4_lua.h"
#include "storyworld/furniture/solo_furniture_dlc.h"
#include "storyworld/furniture/story_furniture_kinds.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/furniture_choice/three_in_one_manager_lua.h"
#include "storyworld/home_shell/activity_furniture_controller.h"
#include "storyworld/home_shell/home_features_bindings.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/render_grid/render_grid_performance4_lua.h"
#include "storyworld/scene/isometric_area_table.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "storyworld/scene/scene_manager_lua.h"
#include "storyworld/sections/atomic_prefab.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/task_areas/area_task_record_manager.h"
#include "storyworld/task_areas/task_area_adjacency.h"
#include "storyworld/task_areas/task_area_data.h"
#include "storyworld/transitions/full_screen_renderer_info_lua.h"
#include "storyworld/navigation/canvas_group_fade_lua.h"
#include "home/features/ui/home_widgets_entry.h"
#include "home/features/ui/widget_bindings.h"
#include "storyworld/world/home_scene_kinds.h"
#include "storyworld/world/long_tap_furniture_helper.h"
#include "storyworld/world/house_number_controller.h"
#include "storyworld/world/i_npc_world_manager.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/world/npc_behaviour_hooks.h"
#include "storyworld/world/virtual_world.h"
#include "storyworld/world/virtual_world_lua.h"
#include "storyworld/world/isometric_world_behavior_lua.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/furniture/furniture_highlights.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "ui/framework/ui_hooks.h"
#include "ui/framework/ui_manager.h"
#include "ui/effects/furniture_twinkle_control.h"
#include "ui/localisation/language_manager.h"

namespace story {

namespace {

// The Lua manager's installer handle of the entry's bindings (0: none yet).
int gBindingInstaller = 0;

// The screens' view of the story world: a screen opened with its characters
// hidden fades out the shown world's characters, and back in as it closes.
class ScreenStoryWorld final : public ui::IUIStoryWorld, public ui::INpcControllerManager {
public:
    ui::INpcControllerManager* NpcControllerManager() override {
        return story::NpcControllerManager::Current() != nullptr ? this : nullptr;
    }
    void DisappearAllNpc(float seconds) override {
        if (auto* npcs = story::NpcControllerManager::Current()) npcs->DisappearAllNpc(seconds);
    }
    void AppearAllNpc(float seconds) override {
        if (auto* npcs = story::NpcControllerManager::Current()) npcs->AppearAllNpc(seconds);
    }
};

// The home-side world switcher last attached (gone once it is removed).
engine::ObjectRef<storyworld::VirtualWorld> gVirtualWorld;
// Where a host without the content package keeps its stored cut-scenes (empty: the package).
std::string gCutsceneFolder;
// The world last attached, until it is detached; compared only, never read through.
const storyworld::IsometricWorld* gAttachedWorld = nullptr;

void CutsceneEnded(int32_t taskId) {
    if (TaskTimelineModule::ScriptsCutsceneEnded) TaskTimelineModule::ScriptsCutsceneEnded(taskId);
}

// The task's cut-scene through the task cut-scene module; its first real stop
// report tells the host the cut-scene is over, once.
void PlayTaskTimeline(int32_t taskId) {
    TaskTimelineModule& module = TaskTimelineModule::Get();
    const std::optional<TaskCutsceneRow> row = module.hooks.taskRow ? module.hooks.taskRow(taskId) : std::nullopt;
    if (!row) {
        // A task the task table does not hold has no cut-scene: it ends as it starts.
        CutsceneEnded(taskId);
        return;
    }
    // A task without a cut-scene asset reports its end under task 0.
    const int32_t reported = row->Animation.empty() ? 0 : taskId;
    auto id = std::make_shared<uint64_t>(0);
    *id = module.AddOnTimelineComplete(
        [id, taskId, reported](bool realFinish, TimelineStopReason, int32_t ended, const StoryDcStruct&) {
            if (!realFinish || ended != reported) return;
            if (TaskTimelineModule* m = TaskTimelineModule::Existing()) m->RemoveOnTimelineComplete(*id);
            // Styles chosen while the cut-scene played are applied now that it is over.
            if (Global::Singleton::IsCreateInstance<storyworld::ThreeInOneManager>()) storyworld::ThreeInOneManager::Instance().OnConfirm();
            CutsceneEnded(taskId);
        });
    module.PlayTimeline(taskId);
}

void InstallTaskHooks(std::function<void()> startDownload) {
    TaskManager::InstallStoryWorldSlots();
    InstallCutscenePlayer();
    // A world's characters walk on its maps at the speeds of its tables.
    NpcControllerManager::InstallFactory([](const storyworld::NpcWorldSetup& setup) {
        config::FlatbufferObjManager& tables = setup.tables ? *setup.tables : config::FlatbufferObjManager::Instance();
        return StoryWorldEntry::CharacterServices(tables, setup.findPath);
    });
    NPCBehaviorManager::InstallEngineHooks();
    TaskManager::HostHooks = [startDownload = std::move(startDownload)](TaskManager& m) {
        m.LoadLanguageByArea = [](int32_t areaId) {
            return Global::Singleton::GetInstance<Localisation::LanguageManager>()->LoadLanguageByAreaAsync(areaId);
        };
        m.PlayTimeline = PlayTaskTimeline;
        m.GMJumpTaskChange = [](int32_t oldType, int32_t newType) {
            Global::Singleton::GetInstance<storage::IntArray2DataManager>()->GMJumpTaskChange(oldType, newType);
        };
        m.StartDownload = startDownload;
    };
}

TaskManager* CurrentTaskLine() {
    return Global::Singleton::IsCreateInstance<TaskManager>() ? Global::Singleton::GetInstance<TaskManager>().get() : nullptr;
}

// Whether the task line, while there is one, has completed the task.
bool TaskLineCompleted(int32_t taskId) {
    TaskManager* tasks = CurrentTaskLine();
    return tasks && tasks->IsTaskCompleted(taskId);
}

// A chapter's gift furniture rewards, as the world reads them.
storyworld::TaskChapterGifts ChapterGifts(const TaskChapterModule::Chapter& row) {
    storyworld::TaskChapterGifts g;
    g.ChapterId = row.ChapterId();
    if (const auto* gifts = row.GiftFurnitureRewards()) g.GiftFurnitureIds.assign(gifts->begin(), gifts->end());
    return g;
}

// The GM commands' reloads and shows, held until they are over.
std::vector<Framework::Tasks::Task<void>>& GmRunning() {
    static std::vector<Framework::Tasks::Task<void>> running;
    std::erase_if(running, [](const Framework::Tasks::Task<void>& t) { return t.IsCompleted(); });
    return running;
}

Framework::Tasks::Task<void> AwaitShow(Framework::Tasks::Task<bool> show, std::function<void(bool)> result) {
    const bool ok = co_await show;
    if (result) result(ok);
}

// What the debug screens' GM commands reach of the story: the world shown,
// the worlds table, the open area's tasks and the gift furniture. Added to
// the hooks the layers below set (the app's wipe and exit).
void InstallGmHooks(std::function<void()> startDownload) {
    GmHooks h = GmBehaviour::CurrentHooks();
    h.currentWorld = []() -> std::optional<GmHooks::World> {
        const storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
        if (!world) return std::nullopt;
        return GmHooks::World{world->WorldId, world->IsBranchRoom(), world->RoomId()};
    };
    h.validWorldIds = [] {
        std::vector<int32_t> ids;
        if (!Global::Singleton::IsCreateInstance<Global::WorldConfigTableInstance>()) return ids;
        for (int id : Global::Singleton::GetInstance<Global::WorldConfigTableInstance>()->GetValidWorldIds()) ids.push_back(id);
        return ids;
    };
    h.areaNameOfRoom = [](int32_t roomId) -> std::optional<std::string> {
        std::string name;
        if (!AssetBundleMgr::AreaUtility::TryGetAreaName(roomId, name)) return std::nullopt;
        return name;
    };
    h.moduleIdOf = [](const std::string& worldAreaId) -> std::optional<int32_t> {
        int32_t id = 0;
        if (!AssetBundleMgr::AreaUtility::TryGetModuleId(worldAreaId, id)) return std::nullopt;
        return id;
    };
    h.currentAreaTasks = []() -> std::optional<std::vector<std::pair<std::string, int32_t>>> {
        TaskManager* tasks = CurrentTaskLine();
        const StoryTask::TaskDataTable* table = tasks ? tasks->CurrentAreaTaskTable() : nullptr;
        if (!table || !table->Data()) return std::nullopt;
        std::vector<std::pair<std::string, int32_t>> rows;
        for (const StoryTask::TaskData* row : *table->Data())
            if (row) rows.emplace_back(row->TaskName() ? row->TaskName()->str() : std::string(), row->TaskId());
        return rows;
    };
    h.beginJumpTask = [](int32_t taskId) {
        if (TaskManager* tasks = CurrentTaskLine()) tasks->BeginJumpTask(taskId);
    };
    h.reloadTasks = [](std::function<void()> done) {
        if (TaskManager* tasks = CurrentTaskLine()) GmRunning().push_back(tasks->ReloadTaskIfNeedAsync(std::move(done), true));
    };
    h.startDownload = startDownload;
    h.jumpTaskLine = [] {
        if (TaskManager* tasks = CurrentTaskLine()) tasks->JumpTask(false);
    };
    auto gifts = []() -> storyworld::GiftFurnitureManager* {
        return Global::Singleton::IsCreateInstance<storyworld::GiftFurnitureManager>()
                   ? Global::Singleton::GetInstance<storyworld::GiftFurnitureManager>().get()
                   : nullptr;
    };
    h.nonTaskFurniture = [gifts] {
        storyworld::GiftFurnitureManager* g = gifts();
        return g ? g->GetNonTaskFurnitureList() : std::vector<int32_t>{};
    };
    h.clearGiftFurnitureData = [gifts] {
        if (storyworld::GiftFurnitureManager* g = gifts()) g->ClearData();
    };
    h.acquireFurniture = [gifts](int32_t id) {
        storyworld::GiftFurnitureManager* g = gifts();
        return g && g->Acquired(id);
    };
    h.chapterRewards = [] {
        std::vector<std::vector<int32_t>> out;
        TaskManager* tasks = CurrentTaskLine();
        if (!tasks || !tasks->ChapterModule().Loaded()) return out;
        const TaskChapterModule& ch = tasks->ChapterModule();
        for (int32_t i = 0; const TaskChapterModule::Chapter* row = ch.GetCurrentChapterData(i); ++i)
            out.push_back(ChapterGifts(*row).GiftFurnitureIds);
        return out;
    };
    h.completedChapters = [] {
        TaskManager* tasks = CurrentTaskLine();
        return tasks && tasks->ChapterModule().Loaded() ? tasks->ChapterModule().CompletedChapterCount : 0;
    };
    h.ensureFurnitureUnlocked = [] {
        if (storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance()) world->EnsureAcquiredGiftFurnitureUnlock();
    };
    h.taskTypeChanged = [] {
        TaskManager* tasks = CurrentTaskLine();
        if (tasks && tasks->GMJumpTaskChange) tasks->GMJumpTaskChange(tasks->TaskWorldAreaId(), tasks->TaskWorldAreaId());
    };
    h.resetAllGiftData = [gifts](bool saved) {
        if (storyworld::GiftFurnitureManager* g = gifts()) g->ResetAllData(saved);
    };
    h.previewGift = [gifts](int32_t id, int32_t previewType) {
        storyworld::GiftFurnitureManager* g = gifts();
        return g && g->Preview(id, previewType);
    };
    h.receiveShow = [gifts](int32_t id, std::function<void()> onFinish, std::function<void(bool)> result) {
        storyworld::GiftFurnitureManager* g = gifts();
        if (!g) return;
        GmRunning().push_back(AwaitShow(g->ReceiveShow(id, std::move(onFinish)), std::move(result)));
    };
    GmBehaviour::SetHooks(std::move(h));
}

// The content modules' update check asks the task line which tasks are done
// and which main-line task is current.
void InstallModuleProgress() {
    AssetBundleMgr::AbDlcHooks h = AssetBundleMgr::AbDlcManager::GetHooks();
    h.isTaskCompleted = TaskLineCompleted;
    h.currentMainTaskId = [] {
        TaskManager* tasks = CurrentTaskLine();
        return tasks ? tasks->GetCurrentMainTaskId() : 0;
    };
    AssetBundleMgr::AbDlcManager::SetHooks(std::move(h));
    // A feature row that waits for a story task opens once the task line has completed it.
    FunctionUnlocks().SetTaskCompleted(TaskLineCompleted);
}

void UninstallModuleProgress() {
    AssetBundleMgr::AbDlcHooks h = AssetBundleMgr::AbDlcManager::GetHooks();
    h.isTaskCompleted = nullptr;
    h.currentMainTaskId = nullptr;
    AssetBundleMgr::AbDlcManager::SetHooks(std::move(h));
    FunctionUnlocks().SetTaskCompleted(nullptr);
}

// Takes the story's GM hooks out again; the layers' below stay.
void UninstallGmHooks() {
    GmHooks below = GmBehaviour::CurrentHooks();
    GmHooks h;
    h.disposeArchive = std::move(below.disposeArchive);
    h.deleteUserData = std::move(below.deleteUserData);
    h.exitApp = std::move(below.exitApp);
    GmBehaviour::SetHooks(std::move(h));
}

// The editor's hand-stepped cut-scene stops at the story's own dialog clips.
void InstallEditorPauseDialogs() {
    using Global::EditorTimeLimePause;
    EditorTimeLimePause::isDialogTrack = [](const engine::TrackAsset& track) {
        return dynamic_cast<const DialogTrack*>(&track) != nullptr;
    };
    EditorTimeLimePause::isEndPauseDialog = [](const engine::PlayableAsset& clip) {
        const auto* dialog = dynamic_cast<const DialogClip*>(&clip);
        return dialog && dialog->template_.isEndPause;
    };
    EditorTimeLimePause::setPausedId = [](engine::PlayableAsset& clip, int32_t id) {
        if (auto* dialog = dynamic_cast<DialogClip*>(&clip)) dialog->template_._pausedId = id;
    };
}

void UninstallEditorPauseDialogs() {
    using Global::EditorTimeLimePause;
    EditorTimeLimePause::isDialogTrack = nullptr;
    EditorTimeLimePause::isEndPauseDialog = nullptr;
    EditorTimeLimePause::setPausedId = nullptr;
}

// The dialogs' services from the task line and the cut-scene's playable: the
// current chapter, the icon of a pop task whose tip may show, the line
// actions' looping.
void InstallDialogServices() {
    DialogModule::HostServices = [](DialogModule::Services& s) {
        s.currentChapterId = []() -> int32_t {
            TaskManager* tasks = CurrentTaskLine();
            const auto* chapter = tasks ? tasks->ChapterModule().CurrentChapter : nullptr;
            return chapter ? chapter->ChapterId() : 0;
        };
        // A pre-cut-scene task is not the player's to choose, so it has no tip.
        s.popTaskIcon = [](int32_t taskId) -> std::optional<std::string> {
            TaskManager* tasks = CurrentTaskLine();
            if (!tasks || !tasks->HasTaskData(taskId)) return std::nullopt;
            const TaskManager::Row* row = tasks->GetTaskData(taskId);
            if (!row || row->PreCutscene() > 0 || !row->TaskIcon()) return std::nullopt;
            return row->TaskIcon()->str();
        };
        s.setStopLoop = [](int32_t index, bool stop) { FreedomTimelinePlayable::Instance().setStopLoop(index, stop); };
    };
}

// The camera's furniture and gift preview positions from the current
// world's area tables and the gift furniture table.
void InstallCameraPositions() {
    storyworld::BaseCameraController::fidCameraPos = [](int64_t fid) -> std::optional<std::vector<float>> {
        storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
        const storyworld::IsometricSceneTable* table = world ? world->SceneTable() : nullptr;
        for (int32_t area = 0; table && area < table->Length(); ++area)
            if (const storyworld::IsometricAreaTable* t = table->Item(area))
                if (auto pos = t->GetFidCameraPos(fid)) return std::vector<float>(pos->begin(), pos->end());
        return std::nullopt;
    };
    storyworld::BaseCameraController::previewCameraPos = [](int32_t rewardFurnitureId) -> std::optional<std::vector<float>> {
        if (!Global::Singleton::IsCreateInstance<storyworld::GiftFurnitureManager>()) return std::nullopt;
        auto gifts = Global::Singleton::GetInstance<storyworld::GiftFurnitureManager>();
        const int32_t index = gifts->GetGetGiftFurnitureIndex(rewardFurnitureId);
        const auto* row = index < 0 ? nullptr : gifts->GetGiftFurnitureTableData(index);
        if (!row || !row->PreviewCameraPos()) return std::nullopt;
        return std::vector<float>(row->PreviewCameraPos()->begin(), row->PreviewCameraPos()->end());
    };
}

// A furniture preview changes the story world loaded at the time.
void InstallPreviewWorld() {
    PreviewFurnitureController::LoadedWorld = []() -> storyworld::IFurnitureWorld* {
        storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
        return world && world->SwitchWorldAsyncOK ? world->Data() : nullptr;
    };
}

bool ChoiceExists() { return Global::Singleton::IsCreateInstance<storyworld::ThreeInOneManager>(); }

// The furniture taps ask the style choice, the screens and the highlight: a
// long tap does nothing while a screen or the choice is open or its icons
// load; a tap on another furniture while the choice is open moves the choice
// there; the choice's end stops the blink.
void InstallLongTapHooks() {
    using Hooks = storyworld::LongTapFurnitureHooks;
    Hooks::isThreeInOneViewOpen = [] { return ChoiceExists() && storyworld::ThreeInOneManager::Instance().IsViewOpened(); };
    Hooks::isThreeInOneLoading = [] { return ChoiceExists() && storyworld::ThreeInOneManager::Instance().isLoadingState(); };
    Hooks::changeIcon4ThreeInOneView = [](int64_t fid) {
        if (ChoiceExists()) storyworld::ThreeInOneManager::Instance().ChangeIcon4ThreeInOneView(fid);
    };
    Hooks::isViewOpen = [] {
        return Global::Singleton::IsCreateInstance<UIManager>() && Global::Singleton::GetInstance<UIManager>()->IsViewOpen(0, false);
    };
    Hooks::closeFurnitureTwinkle = [] {
        if (storyworld::IFurnitureHighlights::Installed) storyworld::IFurnitureHighlights::Installed->CloseFurnitureTwinkle();
    };
    // The world's skip (and its end while a cut-scene plays) skips the playing
    // cut-scene; its camera is the home switcher's.
    storyworld::IsometricWorldBehavior::skipCutScene = [] {
        TimelineManager* timelines = TimelineManager::Existing();
        if (timelines && timelines->IsPlaying()) timelines->Skip();
    };
    storyworld::IsometricWorldBehavior::switcherCamera = []() -> storyworld::BaseCameraController* {
        storyworld::VirtualWorld* home = gVirtualWorld.get();
        return home ? home->_baseCameraController : nullptr;
    };
}

// A video clip pauses the background music while it plays and resumes it after.
void InstallVideoMusic() {
    VideoTimelineMusic::Pause = [] { AudioManager::Instance().pauseBGMusic(); };
    VideoTimelineMusic::Resume = [] { AudioManager::Instance().resumeBGMusicNew(); };
}

// The save database when its tables are open.
ArchiveSQL::ArchiveDataManager* ReadySaveDatabase() {
    if (!Global::Singleton::IsCreateInstance<ArchiveSQL::ArchiveDataManager>()) return nullptr;
    ArchiveSQL::ArchiveDataManager* db = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>().get();
    return db->IsInitialized() && db->IsDBPass() ? db : nullptr;
}

constexpr int32_t kLegacyRows = static_cast<int32_t>(ArchiveSQL::ArchiveEnum::Legacy);

// The archive type a file is kept under in the save database; 0 for none.
int32_t ArchiveTypeOf(const std::string& path) {
    const auto& typeOf = storage::ArchiveManager::Instance().getArchiveTypeByPathFunc;
    return typeOf ? typeOf(path) : 0;
}

// An integer data file kept in the save database: its legacy row's bytes.
std::optional<std::vector<uint8_t>> KeptDataFile(const std::string& path) {
    const int32_t type = ArchiveTypeOf(path);
    ArchiveSQL::ArchiveDataManager* db = type > 0 ? ReadySaveDatabase() : nullptr;
    if (!db || !db->CheckIsArchiveExist(kLegacyRows, type)) return std::nullopt;
    const auto row = std::dynamic_pointer_cast<ArchiveSQL::LegacyData>(db->GetArchiveDataByTypeKey(kLegacyRows, type));
    if (!row) return std::nullopt;
    return row->archiveData;
}

void InstallArchiveFiles() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Without the scripts' own types, an integer data file is kept under the
    // type its handle was made with; other files have none.
    storage::ArchiveManager& archives = storage::ArchiveManager::Instance();
    if (!archives.getArchiveTypeByPathFunc)
        archives.getArchiveTypeByPathFunc = [](const std::string& path) {
            if (!Global::Singleton::IsCreateInstance<storage::IntArray2DataManager>()) return 0;
            return Global::Singleton::GetInstance<storage::IntArray2DataManager>()->TypeIdOfPath(path);
        };
    archives.AddByteContentHandler(
        [](const std::string& path, bool, const storage::ByteCheckFunc*) -> std::optional<std::vector<uint8_t>> {
            if (auto kept = KeptDataFile(path)) return kept;
            std::vector<uint8_t> out;
            if (engine::FileReader::ReadAll(path, out)) return out;
            return std::nullopt;
        });
}

// The home sign's texts from the localisation: UI texts by id, left unshaped
// (the sign shapes a right-to-left name once, after the player's name is
// filled in), and the Arabic shaping of a line.
void InstallTextHooks() {
    storyworld::TMPAttachmentComponent::UIText = [](int32_t id) {
        auto languages = Global::Singleton::GetInstance<Localisation::LanguageManager>();
        return languages->UIModule ? languages->UIModule->GetText(id, false).value_or("") : std::string();
    };
    storyworld::TMPAttachmentComponent::ShapeRightToLeft = [](const std::string& line) { return Localisation::ShapeArabic(line); };
    // A character's balloon shows its text from the localisation (none loaded: no text).
    NpcTimelineClipData::BalloonText = [](int32_t id) {
        if (!Global::Singleton::IsCreateInstance<Localisation::LanguageManager>()) return std::string();
        return Global::Singleton::GetInstance<Localisation::LanguageManager>()->getBalloonText(id);
    };
}

// The worlds table's row of a world, once the table is loaded.
std::optional<Global::WorldConfigRow> WorldsTableRow(int32_t worldId) {
    if (!Global::Singleton::IsCreateInstance<Global::WorldConfigTableInstance>()) return std::nullopt;
    auto worlds = Global::Singleton::GetInstance<Global::WorldConfigTableInstance>();
    if (!worlds->IsInitialized()) return std::nullopt;
    return worlds->GetWorldConfig(worldId);
}

storyworld::RenderGridPerformance* CurrentGridPerformance() {
    storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
    storyworld::IsometricSceneData* data = world ? world->Data() : nullptr;
    storyworld::IsometricRenderGridManager* grid = data ? data->OwnRenderGridManager() : nullptr;
    return grid ? &grid->Performance() : nullptr;
}

// A world's task records: where each task leaves its characters.
struct WorldTaskRecords {
    WorldTaskRecords(int32_t worldId, config::FlatbufferObjManager* tables) : areas(worldId, 0, tables), records(&areas, tables) {}
    ~WorldTaskRecords() { records.Dispose(); }
    storyworld::TaskAreaAdjacency areas;
    storyworld::AreaTaskRecordManager records;
};

// A cut-scene's name names one file of the cut-scene folder, nothing else
// (a task's cut-scene may have dots in its name, a behaviour's may not).
bool StoredCutsceneName(const std::string& name, bool dots) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || (dots && c == '.'))) return false;
    return true;
}
bool BehaviourCutsceneKey(const std::string& key) { return StoredCutsceneName(key, false); }

std::function<std::shared_ptr<engine::TimelineAsset>(const std::string&)> TaskCutsceneFolder(std::filesystem::path folder) {
    return [folder = std::move(folder)](const std::string& name) -> std::shared_ptr<engine::TimelineAsset> {
        if (!StoredCutsceneName(name, true)) {
            Debug::LogError("TaskTimelineModule: refused the cut-scene name \"" + name + "\"");
            return nullptr;
        }
        std::string text, error;
        if (!engine::FileReader::ReadAll((folder / (name + ".json")).string(), text)) return nullptr;
        auto asset = TimelineAssetReader::TryRead(text, error);
        if (!asset) Debug::LogError("TaskTimelineModule: cut-scene " + name + ": " + error);
        if (asset && asset->name.empty()) asset->name = name;
        return asset;
    };
}

// The task cut-scenes from the content package, or from the stored folder a host uses.
void TaskCutsceneLoads(TaskTimelineHooks& hooks) {
    if (gCutsceneFolder.empty())
        hooks.loadAsset = TaskTimelineModule::LoadPackagedAsset;
    else
        hooks.loadAsset = TaskCutsceneFolder(gCutsceneFolder);
}

// The cut-scenes' asset packs from the content package.
AssetBundleMgr::AssetRequestPack* PackageCutscenePack(const std::vector<std::string>& keys) {
    return AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync(keys);
}

// A stored cut-scene's pack: the section prefabs its build steps instantiate
// in the world (the keys the world's sections know), and the content's
// assets its clips collected (the characters its clips make and their
// animations, made from the pack when a clip starts); none when it has none.
// The rest of its keys name what the stored cut-scene carries itself.
AssetBundleMgr::AssetRequestPack* StoredCutscenePack(const std::vector<std::string>& keys) {
    IAnimationWorld* world = AnimationWorld::Get();
    // Keys name content assets through the content's key table; a run without one loads sections only.
    const bool keyed = Global::Singleton::IsCreateInstance<AssetBundleMgr::AssetKeyManager>();
    std::vector<std::string> loads;
    for (const std::string& key : keys) {
        if (world && world->HasSectionInfoData(key)) {
            loads.push_back(key);
            continue;
        }
        if (!keyed) continue;
        const std::string path = AssetBundleMgr::AssetKeyManager::Instance()->GetPath(key);
        if (!path.empty() && engine::AssetPackage::ContainsAsset(path)) loads.push_back(key);
    }
    return loads.empty() ? nullptr : AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync(loads);
}

NPCBehaviorManager::TimelineLoader BehaviourCutsceneFolder(std::filesystem::path folder) {
    return [folder = std::move(folder)](const std::string& key) {
        NPCBehaviorManager::TimelineLoad out;
        std::string text, error;
        if (!BehaviourCutsceneKey(key))
            Debug::LogError("NPCBehaviorManager: refused the behaviour cut-scene key \"" + key + "\"");
        else if (engine::FileReader::ReadAll((folder / (key + ".json")).string(), text)) {
            out.timeline = TimelineAssetReader::TryRead(text, error);
            if (!out.timeline) Debug::LogError("NPCBehaviorManager: behaviour cut-scene " + key + ": " + error);
        }
        return Framework::Tasks::Task<NPCBehaviorManager::TimelineLoad>::FromResult(std::move(out));
    };
}

}  // namespace

void StoryWorldEntry::RegisterKinds() {
    storyworld::sections::RegisterSectionComponentKinds();
    storyworld::RegisterStoryFurnitureKinds();
    storyworld::RegisterAttachmentKinds();
    storyworld::RegisterClickComponentKinds();
    storyworld::RegisterTextAttachmentKinds();
    storyworld::RegisterHomeSceneKinds();
    storyworld::RegisterHomeEditorKinds();
    RegisterNpcComponentKinds();
    RegisterNpcTemplateKinds();
    // Animated props with directors synced to the cut-scene, cut-scene objects' authoring info.
    RegisterTimelineComponentKinds();
    // The dialog screen's controller, stage, box, picture layer and text reveal.
    RegisterDialogScreenKinds();
    // The home screen's area status buttons.
    AssetBundleMgr::RegisterDlcStatusButtonKinds();
}

void StoryWorldEntry::NameWorldLayers() {
    using Global::LayerMaskDefine;
    const std::pair<int, const char*> layers[] = {
        {kClickAreaLayer, LayerMaskDefine::ClickArea}, {kClickFurnitureLayer, LayerMaskDefine::ClickFurniture}, {kRoleLayer, LayerMaskDefine::Role}};
    for (const auto& [index, name] : layers)
        if (engine::LayerMask::NameToLayer(name) < 0) engine::LayerMask::SetLayerName(index, name);
    Engine::Utility::SetPickableLayer();
}

void StoryWorldEntry::Install(Options options) {
    // The services the world's frame updates, as the game's boot makes them.
    StoryFrame::EnsureServices();
    // The one-click build starts the content manager's download of its queue unless the host has its own.
    if (!options.startDownload)
        options.startDownload = [] { Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>()->StartDownload(); };
    // Before any click manager reads its masks from the names.
    NameWorldLayers();
    InstallGmHooks(options.startDownload);
    // The frame-rate controller registers with the story's scene manager as it wakes.
    Global::DynamicFrameHooks::Current().registerRoot = [](Global::DynamicFrameRoot* root) {
        Global::Singleton::GetInstance<storyworld::SceneManager>()->SetDynamicFrameRate(root);
    };
    // A style choice's error line names the scripts that asked for it.
    storyworld::FurnitureSelectedDataManager::luaCallerName = [] {
        LuaManager* lua = LuaManager::Instance();
        return lua ? lua->GetLuaCallerName() : std::string();
    };
    InstallTaskHooks(std::move(options.startDownload));
    InstallModuleProgress();
    if (options.archiveFiles) InstallArchiveFiles();
    InstallTextHooks();
    InstallDialogServices();
    InstallEditorPauseDialogs();
    InstallCameraPositions();
    InstallVideoMusic();
    InstallLongTapHooks();
    ui::UIHooks::SetStoryWorld(std::make_shared<ScreenStoryWorld>());
    // The scripts' picked object (2D collider picking) is the world's.
    storyworld::WorldObjectPicker::Install();
    InstallPreviewWorld();
    if (gCutsceneFolder.empty()) TimelineManager::LoadPack = PackageCutscenePack;
    TaskTimelineModule::HostHooks = TaskCutsceneLoads;
    RegisterKinds();
    // The worlds table ("Worlds.bin") loads through the shared table manager
    // (through a world's own tables once one is attached with them).
    config::InstallRuntimeTableHooks();
    StoryWorldServices::InstallContentModules();
    StoryWorldServices::InstallTwinkle();
    StoryWorldServices::InstallAnimationWorld();
    // The home screens' widgets and the home scenes' plates and outline.
    home::HomeWidgetsEntry::Install();
    StoryWorldServices::InstallSceneReferences();
    if (gBindingInstaller == 0) gBindingInstaller = LuaManager::AddBindingInstaller(InstallBindings);
}

void StoryWorldEntry::Uninstall() {
    UninstallGmHooks();
    UninstallEditorPauseDialogs();
    UninstallModuleProgress();
    storyworld::FurnitureSelectedDataManager::luaCallerName = nullptr;
    Global::DynamicFrameHooks::Current().registerRoot = nullptr;
    storyworld::WorldObjectPicker::Uninstall();
    ui::UIHooks::SetStoryWorld(nullptr);
    storyworld::TaskProgressSlots::AreaDataSet = nullptr;
    storyworld::TaskProgressSlots::SetListeners = nullptr;
    engine::CutscenePlayer::Install(nullptr);
    FinishTimelineBehaviour::TaskLineReady = nullptr;
    FinishTimelineBehaviour::ShouldReturnCamera = nullptr;
    FinishTimelineBehaviour::ApplyReturnCamera = nullptr;
    storyworld::LongTapFurnitureHooks::isThreeInOneViewOpen = nullptr;
    storyworld::LongTapFurnitureHooks::isThreeInOneLoading = nullptr;
    storyworld::LongTapFurnitureHooks::changeIcon4ThreeInOneView = nullptr;
    storyworld::LongTapFurnitureHooks::isViewOpen = nullptr;
    storyworld::LongTapFurnitureHooks::closeFurnitureTwinkle = nullptr;
    storyworld::IsometricWorldBehavior::skipCutScene = nullptr;
    storyworld::IsometricWorldBehavior::switcherCamera = nullptr;
    PreviewFurnitureController::LoadedWorld = nullptr;
    storyworld::ThreeInOneManager::IsTimelineFinished = nullptr;
    VideoTimelineMusic::Pause = nullptr;
    VideoTimelineMusic::Resume = nullptr;
    TimelineManager::LoadPack = nullptr;
    TaskTimelineModule::HostHooks = nullptr;
    gCutsceneFolder.clear();
    storyworld::NpcWorldManagerFactory::Install(nullptr);
    storyworld::NpcBehaviourHooks::pauseAIFunc = nullptr;
    storyworld::NpcBehaviourHooks::switchWorldClearDataFunc = nullptr;
    storyworld::NpcBehaviourHooks::taskBeginFunc = nullptr;
    storyworld::NpcBehaviourHooks::taskOverFunc = nullptr;
    TaskManager::HostHooks = nullptr;
    DialogModule::HostServices = nullptr;
    storyworld::BaseCameraController::fidCameraPos = nullptr;
    storyworld::BaseCameraController::previewCameraPos = nullptr;
    storyworld::TMPAttachmentComponent::UIText = nullptr;
    storyworld::TMPAttachmentComponent::ShapeRightToLeft = nullptr;
    NpcTimelineClipData::BalloonText = nullptr;
    // A world still attached lets go of its neighbours too.
    if (gAttachedWorld) NPCBehaviorManager::Instance().worldRoot = nullptr;
    storyworld::ActivityFurnitureController::currentWorld = nullptr;
    gAttachedWorld = nullptr;
    StoryWorldServices::UninstallContentModules();
    StoryWorldServices::UninstallTwinkle();
    StoryWorldServices::UninstallAnimationWorld();
    home::HomeWidgetsEntry::Uninstall();
    StoryWorldServices::UninstallSceneReferences();
    if (gBindingInstaller != 0) LuaManager::RemoveBindingInstaller(gBindingInstaller);
    gBindingInstaller = 0;
}

void StoryWorldEntry::InstallBindings(Lua::Env& lua) {
    // The task line with its cut-scene module, the timelines with the dialogs
    // and track modules, the characters with their balloons and behaviour.
    InstallTaskManagerBindings(lua);
    InstallTimelineBindings(lua);
    InstallNpcControllerBindings(lua);
    storyworld::InstallGiftFurnitureBindings(lua);
    storyworld::InstallStoryTransitionBindings(lua);
    storyworld::InstallFadeBindings(lua);
    storyworld::InstallHouseNumberBindings(lua);
    storyworld::InstallHomeFeaturesBindings(lua);
    home::InstallHomeWidgetBindings(lua);
    storyworld::InstallRenderGridPerformanceBindings(lua, CurrentGridPerformance);
    storyworld::InstallSceneManagerBindings(lua);
    storyworld::InstallThreeInOneBindings(lua);
    storyworld::InstallVirtualWorldBindings(lua);
    storyworld::InstallIsometricWorldBehaviorBindings(lua);
    storyworld::InstallAttachmentComponentBindings(lua);
}

std::string StoryWorldEntry::DefaultAreaLocation(int32_t worldId) {
    char location[32];
    std::snprintf(location, sizeof location, "AreaConfig/AreaConfig_W%02d", worldId);
    return location;
}

storyworld::IsometricWorldNavigation StoryWorldEntry::DefaultNavigation(int32_t worldId) {
    const std::string w = std::to_string(worldId);
    return {"LinkPoint_W" + w, "NpcToNavType_W" + w, "NavTypeToRegion_W" + w};
}

namespace {

// The task line's chapter module, as the world's gift recovery and unlocks
// read it: its current area (none without a loaded chapter table), an
// area's chapters, the current area's completed count and the rewards taken.
void UseTaskLineChapters(storyworld::IsometricWorldTaskProgress& t) {
    auto chapters = []() -> const TaskChapterModule* {
        TaskManager* tasks = CurrentTaskLine();
        return tasks && tasks->ChapterModule().Loaded() ? &tasks->ChapterModule() : nullptr;
    };
    t.chapterWorldAreaId = [chapters]() -> std::optional<int32_t> {
        const TaskChapterModule* ch = chapters();
        return ch ? std::optional<int32_t>(ch->CurrentWorldAreaId) : std::nullopt;
    };
    t.chapters = [chapters](int32_t area) {
        std::vector<storyworld::TaskChapterGifts> out;
        const TaskChapterModule* ch = chapters();
        if (!ch) return out;
        // The current area's chapters in the module's order; another's in table order.
        if (area == ch->CurrentWorldAreaId) {
            for (int32_t i = 0; const TaskChapterModule::Chapter* row = ch->GetCurrentChapterData(i); ++i) out.push_back(ChapterGifts(*row));
            return out;
        }
        if (const std::vector<int32_t>* indexes = ch->GetAreaChapterAllIndex(area))
            for (int32_t i : *indexes)
                if (const TaskChapterModule::Chapter* row = ch->GetChapterData(i)) out.push_back(ChapterGifts(*row));
        return out;
    };
    t.completedChapterCount = [chapters](int32_t area) {
        const TaskChapterModule* ch = chapters();
        return ch && area == ch->CurrentWorldAreaId ? ch->CompletedChapterCount : 0;
    };
    t.isChapterRewardCollected = [](int32_t chapterId) {
        TaskManager* tasks = CurrentTaskLine();
        return tasks && tasks->IsChapterRewardCollected(chapterId);
    };
}

}  // namespace

void StoryWorldEntry::AttachWorld(storyworld::IsometricWorld& world, WorldParts parts) {
    gAttachedWorld = &world;
    // The activity furniture switches in the attached world while the world
    // behaviour holds it: once the behaviour is gone (or holds another) a
    // request finds no world instead of the one that went.
    storyworld::ActivityFurnitureController::currentWorld = [] {
        storyworld::IsometricWorld* current = storyworld::IsometricWorldBehavior::Instance();
        if (current == nullptr || current != gAttachedWorld) return storyworld::ActivityWorldContext{};
        return storyworld::ActivityWorldContext{current, current->services.clicks};
    };
    storyworld::IsometricWorldServices& s = world.services;
    s.tables = parts.tables;
    // A switch asks for the world's tables in one batch, between collecting
    // their names and processing them.
    s.batchLoad = nullptr;
    if (parts.tables)
        s.batchLoad = [tables = parts.tables](const storyworld::BatchTableList& list) { tables->LoadNativeBinaryAssetAsync(list).get(); };
    s.sections = parts.sections;
    s.clicks = parts.clicks;
    s.covers = StoryWorldServices::CoversOf(world, parts.clicks);
    // The game's gift furniture, from the world's tables without saving (as
    // the behaviour's creation does; the world is made before it is attached).
    s.gifts = Global::Singleton::GetInstance<storyworld::GiftFurnitureManager>().get();
    if (parts.tables) s.gifts->Initialize(false, *parts.tables);
    // The chapters' gift recovery and the isolated slots mark the same manager's gifts acquired.
    s.giftAcquisitions = s.gifts;
    // A loaded worlds table names every world: one without a row has no
    // location (no switch) and no navigation tables. Without the table the
    // content's own names stand.
    StoryWorldServices::UseWorldsTable(world, parts.tables);
    s.worldLocation = [](int32_t id) -> std::optional<std::string> {
        if (StoryWorldServices::WorldsTableLoaded()) {
            auto row = WorldsTableRow(id);
            return row ? row->AreaLocation : std::nullopt;
        }
        return DefaultAreaLocation(id);
    };
    s.worldRow = [](int32_t id) -> std::optional<storyworld::IsometricWorldNavigation> {
        if (auto row = WorldsTableRow(id)) return storyworld::IsometricWorldNavigation{row->NavLinkPoint, row->NpcToNavType, row->NavTypeToRegion};
        if (StoryWorldServices::WorldsTableLoaded()) return std::nullopt;
        return DefaultNavigation(id);
    };
    // The world switched to makes its task and character tables current.
    auto current = std::make_shared<int32_t>(-1);
    // The home's switcher hears it too, once the world's tables are in.
    s.setCurrentWorld = [current](int32_t id) {
        *current = id;
        storyworld::VirtualWorld* home = gVirtualWorld.get();
        if (home && home->Config(id)) home->SetCurrentWorld(id);
    };
    s.currentTaskTable = StoryWorldServices::TaskTables(
        parts.tables, [current] { return *current; },
        [](int32_t id) -> storyworld::TaskTableManager* {
            storyworld::VirtualWorld* home = gVirtualWorld.get();
            return home ? home->GetTaskTableByWorldId(id) : nullptr;
        });
    if (parts.npcTable)
        s.currentNpcTable = [current, table = parts.npcTable]() -> storyworld::TableBatchNpcData* {
            return *current < 0 ? nullptr : table(*current);
        };
    if (parts.npcRoot) {
        s.npcRoot = parts.npcRoot;
        // The behaviour cut-scenes' directors stand beside the world's characters.
        NPCBehaviorManager::Instance().worldRoot = parts.npcRoot;
    }
    // The characters' task placement reads the task line and the player's level.
    storyworld::NpcPlacementHooks& p = s.npcPlacement;
    // No completed task yet is -1 (the task line answers 0), so the placement
    // falls back to the end of the area before the current one.
    p.lastCompletedTask = [] {
        TaskManager* tasks = CurrentTaskLine();
        const int32_t last = tasks ? tasks->GetLastTaskId() : 0;
        return last > 0 ? last : -1;
    };
    p.isTaskCompleted = TaskLineCompleted;
    p.taskWorldAreaId = [] {
        TaskManager* tasks = CurrentTaskLine();
        return tasks ? tasks->TaskWorldAreaId() : 0;
    };
    p.userLevel = [] {
        const auto& level = LuaManager::Instance()->getUserLevel;
        return level ? level() : 0;
    };
    // The task line's progress reaches the furniture: the area's task states
    // feed the furniture ids the world's tasks choose.
    storyworld::IsometricWorldTaskProgress& t = world.taskProgress;
    t.initialized = [] {
        TaskManager* tasks = CurrentTaskLine();
        return tasks && tasks->IsInitialized();
    };
    t.taskWorldAreaId = p.taskWorldAreaId;
    t.isTaskCompleted = p.isTaskCompleted;
    t.completed = [] {
        TaskManager* tasks = CurrentTaskLine();
        return tasks ? tasks->List(TaskState::Completed) : std::vector<int32_t>{};
    };
    t.completedAndConfirm = [] {
        TaskManager* tasks = CurrentTaskLine();
        return tasks ? tasks->List(TaskState::CompletedAndConfirm) : std::vector<int32_t>{};
    };
    UseTaskLineChapters(t);
    // A forced tutorial step behind a black mask keeps the characters' fade.
    p.inForcedBlackMaskGuide = [] {
        return Global::Singleton::IsCreateInstance<Core::GuideManager>() &&
               Global::Singleton::GetInstance<Core::GuideManager>()->InForcedBlackMaskGuide();
    };
}

void StoryWorldEntry::DetachWorld(storyworld::IsometricWorld& world) {
    if (gAttachedWorld != &world) return;
    gAttachedWorld = nullptr;
    storyworld::ActivityFurnitureController::currentWorld = nullptr;
    NPCBehaviorManager::Instance().worldRoot = nullptr;
}

void StoryWorldEntry::UseStoredCutscenes(const std::string& folder) {
    gCutsceneFolder = folder;
    if (folder.empty())
        TimelineManager::LoadPack = PackageCutscenePack;
    else  // stored timelines carry every clip they play; only the world's sections they build with load
        TimelineManager::LoadPack = StoredCutscenePack;
    if (TaskTimelineModule* module = TaskTimelineModule::Existing()) TaskCutsceneLoads(module->hooks);
}

void StoryWorldEntry::AttachVirtualWorld(storyworld::VirtualWorld& world, VirtualWorldParts parts) {
    world.homeCamera = parts.camera;
    world._baseCameraController = parts.cameraController;
    storyworld::VirtualWorldServices& s = world.services;
    s.lua = parts.lua;
    // The switcher's scripts reach it as CS.VirtualWorld.Root, and fade the
    // interface it builds after a switch.
    if (parts.lua) {
        storyworld::InstallVirtualWorldBindings(*parts.lua);
        storyworld::InstallFadeBindings(*parts.lua);
    }
    s.tables = parts.tables;
    if (parts.tables) s.taskAreas = storyworld::TaskAreaFactory::FromTables(*parts.tables);
    if (parts.moduleDownloaded) s.moduleDownloaded = std::move(parts.moduleDownloaded);
    if (parts.uiText) s.uiText = std::move(parts.uiText);
    if (parts.instantiateTemplate) s.instantiateTemplate = std::move(parts.instantiateTemplate);
    // The feature unlocks: the game's, the ones the scripts load and ask, unless the host gives its own.
    s.unlocks = parts.unlocks ? parts.unlocks : &FunctionUnlocks();
    // The story-progress gate: a world past the main line's is refused (no task line: no main-line task).
    s.currentMainTaskWorldId = [] {
        TaskManager* tasks = CurrentTaskLine();
        return tasks && tasks->IsInitialized() ? tasks->GetCurrentMainTaskWorldId() : storyworld::VirtualWorld::kNoMainTask;
    };
    // Whether the new home may be entered, and its text shown: the home
    // scripts' hooks, asked at each check.
    s.newHomeErrorCode = [] { return home::NewHomeSystemDataManager::Instance().CheckNewHomeValid(); };
    s.needShowNewHomeTip = [] { return home::NewHomeSystemDataManager::Instance().NeedShowNewHomeTip(); };
    gVirtualWorld = &world;
}

void StoryWorldEntry::AttachHomeScene(HomeSceneParts parts) {
    storyworld::BaseCameraController::tables = parts.tables;
    storyworld::HomeTouch::StoryWorld = parts.clicks;
    if (parts.loadTemplate) storyworld::SceneManager::templateLoader = std::move(parts.loadTemplate);
}

void StoryWorldEntry::DetachHomeScene() {
    storyworld::BaseCameraController::tables = nullptr;
    storyworld::HomeTouch::StoryWorld = nullptr;
    storyworld::SceneManager::templateLoader = nullptr;
}

bool StoryWorldEntry::AttachCharacters(NpcControllerManager& manager, CharacterParts parts) {
    const int32_t worldId = parts.worldId;
    manager.placement.worldId = [worldId] { return worldId; };
    auto owned = std::make_shared<WorldTaskRecords>(worldId, parts.tables);
    owned->areas.PrepareTable().get();
    storyworld::ISceneTableBatchLoading* loaders[] = {&owned->records};
    const bool loaded = owned->areas.Initialized() && storyworld::IsometricWorld::BatchLoadingTables(loaders);
    if (loaded)
        manager.placement.records = [owned, worldId](int32_t world) -> const storyworld::AreaTaskRecordManager* {
            return world == worldId ? &owned->records : nullptr;
        };
    NPCBehaviorManager& behaviour = NPCBehaviorManager::Instance();
    if (!gCutsceneFolder.empty()) behaviour.loadTimeline = BehaviourCutsceneFolder(gCutsceneFolder);
    behaviour.worldRoot = std::move(parts.worldRoot);
    return loaded;
}

NpcWorldServices StoryWorldEntry::CharacterServices(config::FlatbufferObjManager& tables, PathFinder findPath) {
    struct CharacterTables {
        explicit CharacterTables(config::FlatbufferObjManager& t) : speeds(t), props(t) {}
        LoadAnimationManager speeds;
        tables::HandObjectIndex props;
    };
    auto owned = std::make_shared<CharacterTables>(tables);
    owned->speeds.InitializeAsync();
    NpcWorldServices s;
    s.findPath = std::move(findPath);
    s.animationTable = &owned->speeds;
    // Without the props table the index answers no prop.
    owned->props.InitHandObjectIdMap();
    s.handObjects = &owned->props;
    s.owned = std::move(owned);
    return s;
}

StoryWorldWiring StoryWorldEntry::Wiring() {
    StoryWorldWiring w;
    auto add = [&w](std::string name, bool set) { w.Add(std::move(name), set); };
    add("GesturePicking.worldPicker", Core::TouchSystem::GesturePicking::HasWorldPicker());
    add("TaskProgressSlots.AreaDataSet", static_cast<bool>(storyworld::TaskProgressSlots::AreaDataSet));
    add("TaskProgressSlots.SetListeners", static_cast<bool>(storyworld::TaskProgressSlots::SetListeners));
    add("CutscenePlayer", engine::CutscenePlayer::Instance() != nullptr);
    add("FinishTimelineBehaviour.TaskLineReady", static_cast<bool>(FinishTimelineBehaviour::TaskLineReady));
    add("FinishTimelineBehaviour.ShouldReturnCamera", static_cast<bool>(FinishTimelineBehaviour::ShouldReturnCamera));
    add("FinishTimelineBehaviour.ApplyReturnCamera", static_cast<bool>(FinishTimelineBehaviour::ApplyReturnCamera));
    add("TaskTimelineModule.HostHooks", static_cast<bool>(TaskTimelineModule::HostHooks));
    add("TimelineManager.LoadPack", static_cast<bool>(TimelineManager::LoadPack));
    add("TimelineManager.FindReference", static_cast<bool>(TimelineManager::FindReference));
    add("LongTapFurnitureHooks.isThreeInOneViewOpen", static_cast<bool>(storyworld::LongTapFurnitureHooks::isThreeInOneViewOpen));
    add("LongTapFurnitureHooks.isThreeInOneLoading", static_cast<bool>(storyworld::LongTapFurnitureHooks::isThreeInOneLoading));
    add("LongTapFurnitureHooks.changeIcon4ThreeInOneView", static_cast<bool>(storyworld::LongTapFurnitureHooks::changeIcon4ThreeInOneView));
    add("LongTapFurnitureHooks.isViewOpen", static_cast<bool>(storyworld::LongTapFurnitureHooks::isViewOpen));
    add("LongTapFurnitureHooks.closeFurnitureTwinkle", static_cast<bool>(storyworld::LongTapFurnitureHooks::closeFurnitureTwinkle));
    add("IsometricWorldBehavior.skipCutScene", static_cast<bool>(storyworld::IsometricWorldBehavior::skipCutScene));
    add("IsometricWorldBehavior.switcherCamera", static_cast<bool>(storyworld::IsometricWorldBehavior::switcherCamera));
    add("ThreeInOneManager.IsTimelineFinished", static_cast<bool>(storyworld::ThreeInOneManager::IsTimelineFinished));
    add("PreviewFurnitureController.LoadedWorld", static_cast<bool>(PreviewFurnitureController::LoadedWorld));
    add("VideoTimelineMusic.Pause", static_cast<bool>(VideoTimelineMusic::Pause));
    add("VideoTimelineMusic.Resume", static_cast<bool>(VideoTimelineMusic::Resume));
    add("NpcWorldManagerFactory", storyworld::NpcWorldManagerFactory::Installed());
    add("NpcBehaviourHooks.pauseAIFunc", static_cast<bool>(storyworld::NpcBehaviourHooks::pauseAIFunc));
    add("NpcBehaviourHooks.switchWorldClearDataFunc", static_cast<bool>(storyworld::NpcBehaviourHooks::switchWorldClearDataFunc));
    add("NpcBehaviourHooks.taskBeginFunc", static_cast<bool>(storyworld::NpcBehaviourHooks::taskBeginFunc));
    add("NpcBehaviourHooks.taskOverFunc", static_cast<bool>(storyworld::NpcBehaviourHooks::taskOverFunc));
    add("TaskManager.HostHooks", static_cast<bool>(TaskManager::HostHooks));
    add("DialogModule.HostServices", static_cast<bool>(DialogModule::HostServices));
    add("BaseCameraController.fidCameraPos", static_cast<bool>(storyworld::BaseCameraController::fidCameraPos));
    add("BaseCameraController.previewCameraPos", static_cast<bool>(storyworld::BaseCameraController::previewCameraPos));
    add("TMPAttachmentComponent.UIText", static_cast<bool>(storyworld::TMPAttachmentComponent::UIText));
    add("TMPAttachmentComponent.ShapeRightToLeft", static_cast<bool>(storyworld::TMPAttachmentComponent::ShapeRightToLeft));
    add("NpcTimelineClipData.BalloonText", static_cast<bool>(NpcTimelineClipData::BalloonText));
    add("SoloFurnitureDLCExtend.DlcManager", static_cast<bool>(storyworld::SoloFurnitureDLCExtend::DlcManager));
    const AssetBundleMgr::AbDlcHooks dlc = AssetBundleMgr::AbDlcManager::GetHooks();
    add("AbDlcManager.hooks.currentWorldId", static_cast<bool>(dlc.currentWorldId));
    add("AbDlcManager.hooks.worldSwitched", static_cast<bool>(dlc.worldSwitched));
    add("AbDlcManager.hooks.furnitureNeeds", static_cast<bool>(dlc.furnitureNeeds));
    add("AbDlcManager.hooks.appConfigInited", static_cast<bool>(dlc.appConfigInited));
    add("AbDlcManager.hooks.isViewOpen", static_cast<bool>(dlc.isViewOpen));
    add("AbDlcManager.hooks.isTaskCompleted", static_cast<bool>(dlc.isTaskCompleted));
    add("AbDlcManager.hooks.currentMainTaskId", static_cast<bool>(dlc.currentMainTaskId));
    add("FunctionUnlockManager.taskCompleted", FunctionUnlocks().HasTaskCompleted());
    add("AnimationWorld", AnimationWorld::Get() != nullptr);
    add("FurnitureTwinkleControl.World", FurnitureTwinkleControl::World != nullptr);
    add("IFurnitureHighlights.Installed", storyworld::IFurnitureHighlights::Installed != nullptr);
    add("LuaManager.bindings", gBindingInstaller != 0);
    add("GmBehaviour.hooks", static_cast<bool>(GmBehaviour::CurrentHooks().currentAreaTasks));
    add("DynamicFrameHooks.registerRoot", static_cast<bool>(Global::DynamicFrameHooks::Current().registerRoot));
    add("FurnitureSelectedDataManager.luaCallerName", static_cast<bool>(storyworld::FurnitureSelectedDataManager::luaCallerName));
    home::HomeWidgetsEntry::Wiring(w);
    const storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
    const storyworld::IsometricWorldServices* s = world ? &world->services : nullptr;
    add("IsometricWorld.services.tables", s && s->tables);
    add("IsometricWorld.services.batchLoad", s && s->batchLoad);
    add("IsometricWorld.services.sections", s && s->sections);
    add("IsometricWorld.services.covers", s && s->covers && s->covers->coverManager);
    add("IsometricWorld.services.gifts", s && s->gifts);
    add("IsometricWorld.services.giftAcquisitions", s && s->giftAcquisitions);
    add("IsometricWorld.services.clicks", s && s->clicks);
    add("IsometricWorld.services.worldLocation", s && s->worldLocation);
    add("IsometricWorld.services.worldRow", s && s->worldRow);
    add("IsometricWorld.services.initWorldTable", s && s->initWorldTable);
    add("IsometricWorld.services.currentTaskTable", s && s->currentTaskTable);
    add("IsometricWorld.services.setCurrentWorld", s && s->setCurrentWorld);
    add("IsometricWorld.services.currentNpcTable", s && s->currentNpcTable);
    add("IsometricWorld.services.npcRoot", s && s->npcRoot);
    add("IsometricWorld.services.npcPlacement.lastCompletedTask", s && s->npcPlacement.lastCompletedTask);
    add("IsometricWorld.services.npcPlacement.isTaskCompleted", s && s->npcPlacement.isTaskCompleted);
    add("IsometricWorld.services.npcPlacement.taskWorldAreaId", s && s->npcPlacement.taskWorldAreaId);
    add("IsometricWorld.services.npcPlacement.userLevel", s && s->npcPlacement.userLevel);
    const storyworld::IsometricWorldTaskProgress* t = world ? &world->taskProgress : nullptr;
    add("IsometricWorld.taskProgress.initialized", t && t->initialized);
    add("IsometricWorld.taskProgress.taskWorldAreaId", t && t->taskWorldAreaId);
    add("IsometricWorld.taskProgress.isTaskCompleted", t && t->isTaskCompleted);
    add("IsometricWorld.taskProgress.completed", t && t->completed);
    add("IsometricWorld.taskProgress.completedAndConfirm", t && t->completedAndConfirm);
    add("IsometricWorld.taskProgress.chapterWorldAreaId", t && t->chapterWorldAreaId);
    add("IsometricWorld.taskProgress.chapters", t && t->chapters);
    add("IsometricWorld.taskProgress.completedChapterCount", t && t->completedChapterCount);
    add("IsometricWorld.taskProgress.isChapterRewardCollected", t && t->isChapterRewardCollected);
    add("IsometricWorld.services.npcPlacement.inForcedBlackMaskGuide", s && s->npcPlacement.inForcedBlackMaskGuide);
    add("IsometricWorld.activityFurniture", world && storyworld::ActivityFurnitureController::CurrentWorld().world == world);
    const storyworld::VirtualWorld* home = gVirtualWorld.get();
    add("VirtualWorld.homeCamera", home && home->homeCamera);
    add("VirtualWorld.baseCameraController", home && home->_baseCameraController);
    add("VirtualWorld.services.lua", home && home->services.lua);
    add("VirtualWorld.services.tables", home && home->services.tables);
    add("VirtualWorld.services.taskAreas", home && home->services.taskAreas.adjacency);
    add("VirtualWorld.services.currentMainTaskWorldId", home && home->services.currentMainTaskWorldId);
    add("VirtualWorld.services.unlocks", home && home->services.unlocks);
    add("HomeScene.BaseCameraController.tables", storyworld::BaseCameraController::tables != nullptr);
    // The home camera's controller the host gives the world behaviour.
    const storyworld::IsometricWorldBehavior* behaviour = storyworld::IsometricWorldBehavior::Root();
    add("HomeScene.IsometricWorldBehavior.cameraController", behaviour && behaviour->cameraController);
    add("HomeScene.HomeTouch.StoryWorld", storyworld::HomeTouch::StoryWorld != nullptr);
    add("HomeScene.SceneManager.templateLoader", static_cast<bool>(storyworld::SceneManager::templateLoader));
    const NpcControllerManager* npcs = NpcControllerManager::Current();
    add("NpcControllerManager.placement.worldId", npcs && npcs->placement.worldId);
    // A switched world's manager reads its task table's records when it is given none.
    add("NpcControllerManager.placement.records", npcs && (npcs->placement.records || npcs->TaskTable()));
    add("NpcControllerManager.services.findPath", npcs && npcs->Services().findPath);
    add("NpcControllerManager.services.animationTable", npcs && npcs->Services().animationTable);
    add("NpcControllerManager.services.handObjects", npcs && npcs->Services().handObjects);
    const NPCBehaviorManager& npcBehaviour = NPCBehaviorManager::Instance();
    add("NPCBehaviorManager.loadTimeline", static_cast<bool>(npcBehaviour.loadTimeline));
    add("NPCBehaviorManager.worldRoot", static_cast<bool>(npcBehaviour.worldRoot));
    return w;
}

bool StoryWorldEntry::KeepDataFiles(std::vector<std::string>* written) {
    if (!Global::Singleton::IsCreateInstance<storage::IntArray2DataManager>()) return true;
    auto files = Global::Singleton::GetInstance<storage::IntArray2DataManager>();
    ArchiveSQL::ArchiveDataManager* db = ReadySaveDatabase();
    bool kept = true;
    for (storage::FurnitureSaveStruct& file : files->GetNeedSaveDataList()) {
        const int32_t type = ArchiveTypeOf(file.path);
        if (!db || type <= 0) {
            kept = false;
            continue;
        }
        auto row = std::make_shared<ArchiveSQL::LegacyData>();
        row->archiveType = type;
        row->archiveData = file.content;
        try {
            db->InsertArchiveData(kLegacyRows, row);
        } catch (const std::exception& e) {
            Debug::LogError("the data file " + file.path + " was not kept: " + e.what());
            kept = false;
            continue;
        }
        // Only a row that reads back counts as kept.
        const auto back = std::dynamic_pointer_cast<ArchiveSQL::LegacyData>(db->GetArchiveDataByTypeKey(kLegacyRows, type));
        if (!back || back->archiveData != file.content) {
            kept = false;
            continue;
        }
        files->OnSaveSuccess(file.index, file.stateCount);
        if (written && std::find(written->begin(), written->end(), db->dbPath) == written->end()) written->push_back(db->dbPath);
    }
    return kept;
}

std::unique_ptr<DialogScreen> StoryWorldEntry::OpenDialogScreen(DialogModule& module, DialogScreen::Hooks hooks) {
    return std::make_unique<DialogScreen>(module, std::move(hooks));
}

}  // namespace story
