#include "story/dialogs/dialog_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/core/event_manager.h"
#include "services/analytics/user_data_manager.h"
#include "services/files/testing/scratch_user_data.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {

// The screen a module's dialog plays on: each line is heard as it starts,
// the box waits for its tap once the page is out, and the dialog's end is
// told once with its id.
class DialogScreenTest : public engine::testing::EngineTest {
protected:
    // The language manager reads its stored choice from the test's own account folder.
    files::testing::ScratchUserData userData_;
    void SetUp() override {
        EngineTest::SetUp();
        Core::Event::EventManager::Instance(&bus);
        UserDataManager::Instance().ResetForTests();
        module.SetNpcIdByName([](const std::string& n) { return n.empty() ? 0 : static_cast<int32_t>(n[0]); });
        module.services.languageText = [](int32_t, const std::string& key) { return "text " + key; };
    }
    void TearDown() override {
        module.OnStop();
        Core::Event::EventManager::Instance(nullptr);
    }
    bool StepUntilWaiting(DialogScreen& screen) {
        for (int i = 0; i < 600 && !screen.waiting(); ++i) screen.Step(1.0f / 30);
        return screen.waiting();
    }
    Core::Event::EventManager bus;
    tables::testing::TableFolder folder;
    DialogModule module{folder.manager};
};

TEST_F(DialogScreenTest, ItShowsEachLineWaitsForTheTapAndTellsTheDialogsEnd) {
    std::vector<std::string> heard;
    std::vector<int32_t> finished;
    DialogScreen::Hooks hooks;
    hooks.onSay = [&heard](DialogEntry& entry, const std::vector<DialogViewNpcPosition>&, const std::string& text,
                           DialogPositionNpcMap&) { heard.push_back(std::to_string(entry.index) + " " + text); };
    hooks.onFinished = [&finished](int32_t dialog) { finished.push_back(dialog); };
    DialogScreen screen(module, hooks);
    ASSERT_NE(screen.root(), nullptr);
    EXPECT_EQ(screen.root()->name(), "DialogView");
    ASSERT_NE(screen.panel(), nullptr);
    EXPECT_FALSE(screen.waiting()) << "nothing said yet";

    storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin",
                                  R"({"DialogId": 1010100501, "Language": "a", "SpeakerName": ["A/x"], "ListenerName": ["B/x"]},
                                     {"DialogId": 1010100501, "Language": "b", "SpeakerName": ["B/x"], "ListenerName": ["A/x"]})");
    module.GetEntitiesAsync(1010100501);
    module.CreateDialogBlock(1, 1010100501);
    module.dialogController = screen.controller();
    // The screen's script takes the box's taps to the module.
    screen.controller()->onNextClickCallback = [this] { module.OnNextClick(); };
    module.OnEnterClip();
    ASSERT_TRUE(StepUntilWaiting(screen));
    EXPECT_EQ(heard, std::vector<std::string>{"0 text a"});
    screen.Tap();
    EXPECT_FALSE(screen.waiting()) << "the tap took the page";
    ASSERT_TRUE(StepUntilWaiting(screen));
    EXPECT_EQ(heard, (std::vector<std::string>{"0 text a", "1 text b"}));
    EXPECT_FALSE(screen.TakeFinished());
    screen.Tap();
    for (int i = 0; i < 300 && finished.empty(); ++i) screen.Step(1.0f / 30);
    EXPECT_EQ(finished, std::vector<int32_t>{1010100501});
    EXPECT_TRUE(screen.TakeFinished());
    EXPECT_FALSE(screen.TakeFinished()) << "told once";
}

}  // namespace
}  // namespace story
