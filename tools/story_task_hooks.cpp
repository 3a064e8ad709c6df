/*
 * Fills the callback slots through which the story, storage and story world code reach this host's
 * services. The language and int-array lambdas look up their singleton when they are called, not
 * when they are installed. A task's cut-scene goes from a task manager's PlayTimeline slot into
 * the shared TaskTimelineModule and comes back through ScriptsCutsceneEnded. HostHooks is applied
 * to each task manager as it starts, so InstallStoryTaskHooks has to run before that.
 */
#include "tools/story_task_hooks.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/storage/archive_manager.h"
#include "data/storage/int_array2_data_manager.h"
#include "engine/file_reader.h"
#include "runtime/core/singleton.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_manager_lua.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/story_cutscene_player.h"
#include "storyworld/attachments/attachment_component.h"
#include "ui/localisation/language_manager.h"

namespace {

void StoryHooksCutsceneEnded(int32_t taskId) {
    if (story::TaskTimelineModule::ScriptsCutsceneEnded) story::TaskTimelineModule::ScriptsCutsceneEnded(taskId);
}

// The task's cut-scene through the task cut-scene module; its first real stop
// report tells the host the cut-scene is over, once.
void PlayTaskTimeline(int32_t taskId) {
    story::TaskTimelineModule& module = story::TaskTimelineModule::Get();
    // An unset taskRow hook counts as a missing row, so the task ends at once and no handler is
    // registered.
    const std::optional<story::TaskCutsceneRow> row = module.hooks.taskRow ? module.hooks.taskRow(taskId) : std::nullopt;
    if (!row) {
        // A task the task table does not hold has no cut-scene: it ends as it starts.
        StoryHooksCutsceneEnded(taskId);
        return;
    }
    // A task without a cut-scene asset reports its end under task 0.
    const int32_t reported = row->Animation.empty() ? 0 : taskId;
    // The handler needs its own id to remove itself, but the id exists only once
    // AddOnTimelineComplete has returned; the shared cell is filled in afterwards, where a plain
    // copy would stay 0.
    auto id = std::make_shared<uint64_t>(0);
    *id = module.AddOnTimelineComplete(
        [id, taskId, reported](bool realFinish, story::TimelineStopReason, int32_t ended, const story::StoryDcStruct&) {
            // Task 11 without an asset waits for an end under 0 and still reports 11; a stop that
            // is not a real finish leaves the handler waiting.
            if (!realFinish || ended != reported) return;
            if (story::TaskTimelineModule* m = story::TaskTimelineModule::Existing()) m->RemoveOnTimelineComplete(*id);
            StoryHooksCutsceneEnded(taskId);
        });
    // Played last, because the end can arrive inside this call and the handler must be registered
    // by then.
    module.PlayTimeline(taskId);
}

}  // namespace

void InstallStoryTaskHooks(std::function<void()> startDownload) {
    story::TaskManager::InstallStoryWorldSlots();
    story::InstallCutscenePlayer();
    story::NpcControllerManager::InstallFactory();
    story::NPCBehaviorManager::InstallEngineHooks();
    story::TaskManager::HostHooks = [startDownload](story::TaskManager& m) {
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

void InstallStoryArchiveFiles() {
    storage::ArchiveManager::Instance().AddByteContentHandler(
        [](const std::string& path, bool, const storage::ByteCheckFunc*) -> std::optional<std::vector<uint8_t>> {
            std::vector<uint8_t> out;
            if (engine::FileReader::ReadAll(path, out)) return out;
            return std::nullopt;
        });
}

void InstallStoryTextHooks() {
    storyworld::TMPAttachmentComponent::UIText = [](int32_t id) {
        // No UI module and no text for the id both give an empty string.
        auto languages = Global::Singleton::GetInstance<Localisation::LanguageManager>();
        return languages->UIModule ? languages->UIModule->GetText(id, false).value_or("") : std::string();
    };
    storyworld::TMPAttachmentComponent::ShapeRightToLeft = [](const std::string& line) { return Localisation::ShapeArabic(line); };
}
