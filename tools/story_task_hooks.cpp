#include "tools/story_task_hooks.h"

#include "data/storage/int_array2_data_manager.h"
#include "runtime/core/singleton.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_manager_lua.h"
#include "ui/localisation/language_manager.h"

void InstallStoryTaskHooks(std::function<void()> startDownload) {
    story::TaskManager::InstallStoryWorldSlots();
    story::TaskManager::HostHooks = [startDownload](story::TaskManager& m) {
        m.LoadLanguageByArea = [](int32_t areaId) {
            return Global::Singleton::GetInstance<Localisation::LanguageManager>()->LoadLanguageByAreaAsync(areaId);
        };
        // No cut-scene player runs in this host yet: a cut-scene ends as it starts.
        m.PlayTimeline = [](int32_t taskId) {
            if (story::TaskTimelineModule::OnTimelineComplete) story::TaskTimelineModule::OnTimelineComplete(taskId);
        };
        m.GMJumpTaskChange = [](int32_t oldType, int32_t newType) {
            Global::Singleton::GetInstance<storage::IntArray2DataManager>()->GMJumpTaskChange(oldType, newType);
        };
        m.StartDownload = startDownload;
    };
}
