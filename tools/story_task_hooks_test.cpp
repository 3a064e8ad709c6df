#include "tools/story_task_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_manager_lua.h"
#include "story/tasks/task_timeline_module.h"
#include "engine/game_object.h"
#include "engine/timeline.h"
#include "engine/ui_graphics.h"
#include "storyworld/attachments/attachment_component.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/testing/localisation_fixture.h"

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
    // A task the task table does not hold ends its cut-scene as it starts.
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


// The task's cut-scene goes through the task cut-scene module: a task without
// an asset (reported under task 0) and one whose asset cannot be played each
// end once, and a handler never outlives its cut-scene.
TEST(StoryTaskHooks, TaskCutscenesEndThroughTheModuleOnce) {
    std::vector<int32_t> ended;
    InstallStoryTaskHooks(nullptr);
    story::TaskTimelineModule::ScriptsCutsceneEnded = [&ended](int32_t id) { ended.push_back(id); };
    story::TaskTimelineModule& module = story::TaskTimelineModule::Get();
    module.hooks.taskRow = [](int32_t taskId) -> std::optional<story::TaskCutsceneRow> {
        story::TaskCutsceneRow row;
        row.TaskName = std::to_string(taskId);
        if (taskId % 2 == 0) row.Animation = "Cutscenes/missing";
        return row;
    };
    module.hooks.loadAsset = [](const std::string&) { return std::shared_ptr<engine::TimelineAsset>(); };
    module.hooks.after = [](float, std::function<void()> fn) { fn(); };
    story::TaskManager m(nullptr);
    m.Init();
    for (int32_t task : {11, 12, 13, 14}) m.PlayTimeline(task);
    EXPECT_EQ(ended, (std::vector<int32_t>{11, 12, 13, 14}));
    EXPECT_FALSE(module.IsInTask());

    story::TaskManager::HostHooks = nullptr;
    story::TaskTimelineModule::ScriptsCutsceneEnded = nullptr;
    Global::Singleton::ResetForTests();
}

namespace story_text_hooks_test {

using Localisation::testing::UITable;

// The home sign over the real language manager: the default board text comes
// from the UI table of the current language, and an Arabic name is shaped
// exactly once, however it reached the sign.
class StoryTextHooks : public Localisation::testing::LocalisationTest {
protected:
    void SetUp() override {
        LocalisationTest::SetUp();
        Put("Language/UI/3.bin", UITable({{"3116", "Home of {0}"}}));
        Put("Language/UI/15.bin", UITable({{"3116", "\u0628\u064A\u062A"}}));
        manager = Global::Singleton::GetInstance<Localisation::LanguageManager>();
        auto init = manager->InitAsync();
        RunUntil(init);
        InstallStoryTextHooks();
        sign = engine::GameObject::Create("HomeSign");
        engine::GameObject::Create("Label")->transform()->SetParent(sign->transform());
        sign->transform()->GetChild(0)->gameObject()->AddComponent<engine::Text>();
        board = sign->AddComponent<storyworld::TMPAttachmentComponent>();
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(sign);
        storyworld::TMPAttachmentComponent::UIText = nullptr;
        storyworld::TMPAttachmentComponent::ShapeRightToLeft = nullptr;
        manager.reset();
        Global::Singleton::RemoveInstance<Localisation::LanguageManager>();
        LocalisationTest::TearDown();
    }
    void Switch(Localisation::Language language) {
        auto t = manager->SetLanguageAsync(static_cast<int32_t>(language));
        RunUntil(t);
    }
    std::shared_ptr<Localisation::LanguageManager> manager;
    engine::GameObject* sign = nullptr;
    storyworld::TMPAttachmentComponent* board = nullptr;
};

TEST_F(StoryTextHooks, TheSignTakesTheUITextAndShapesArabicOnce) {
    const auto& text = storyworld::TMPAttachmentComponent::UIText;
    ASSERT_TRUE(text);
    Switch(Localisation::Language::EN);
    EXPECT_EQ(text(storyworld::TMPAttachmentComponent::HomeBoardDefaultTextId), "Home of {0}");
    EXPECT_EQ(text(99), "");  // no such row
    board->RefreshText("Ann\nBo");
    EXPECT_EQ(board->GetText(), "Ann\nBo");

    Switch(Localisation::Language::AR);
    const std::string arabic = "\u0628\u064A\u062A";
    EXPECT_EQ(text(storyworld::TMPAttachmentComponent::HomeBoardDefaultTextId), arabic);  // unshaped: the sign shapes it
    board->RefreshText(arabic + "\n" + arabic);
    const std::string shaped = Localisation::ShapeArabic(arabic);
    EXPECT_NE(shaped, arabic);
    EXPECT_EQ(board->GetText(), shaped + "\n" + shaped);
}

}  // namespace story_text_hooks_test
}  // namespace
