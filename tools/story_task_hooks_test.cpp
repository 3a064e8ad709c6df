#include "tools/story_task_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_manager_lua.h"
#include "story/tasks/task_timeline_module.h"

namespace {

TEST(StoryTaskHooks, EveryTaskManagerStartedGetsTheHostsServices) {
    int downloads = 0;
    std::vector<int32_t> cutScenesEnded;
    InstallStoryTaskHooks([&downloads] { ++downloads; });
    story::TaskTimelineModule::ScriptsCutsceneEnded = [&cutScenesEnded](int32_t id) { cutScenesEnded.push_back(id); };

    story::TaskManager m(nullptr);
    m.Init();
    ASSERT_TRUE(m.StartDownload && m.PlayTimeline && m.GMJumpTaskChange && m.LoadLanguageByArea);
    m.StartDownload();
    EXPECT_EQ(downloads, 1);
    // A task without a cut-scene asset ends its cut-scene as it starts.
    m.PlayTimeline(10101002);
    EXPECT_EQ(cutScenesEnded, std::vector<int32_t>{10101002});
    m.GMJumpTaskChange(10101, 10101);  // no int-array data open: nothing to mark, no fault
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto texts = m.LoadLanguageByArea(10101);
    for (int i = 0; i < 100 && !texts.IsCompleted(); ++i) Framework::Tasks::MainThreadContext::Instance().RunPosted();
    EXPECT_TRUE(texts.IsCompleted());

    story::TaskManager::HostHooks = nullptr;
    story::TaskTimelineModule::ScriptsCutsceneEnded = nullptr;
    Global::Singleton::ResetForTests();
}

}  // namespace
