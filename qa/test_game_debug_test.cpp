#include "qa/test_game_debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/core/logic_time.h"
#include "match3/view/view_clip_action.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {

class DebugPanel : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        scene = engine::GameObject::Create("scene");
        panel = TestGameDebug::Build(scene);
    }
    void TearDown() override { engine::FrameDriver::Reset(); }
    engine::GameObject* sub(const char* name) const { return panel->gameObject()->transform()->Find(name)->gameObject(); }

    engine::GameObject* scene = nullptr;
    TestGameDebug* panel = nullptr;
};

TEST_F(DebugPanel, DropdownListsSubPanelsAndCloseHidesThePanel) {
    engine::GameObject* self = panel->gameObject();
    EXPECT_FALSE(self->activeSelf());  // hidden until Tab
    self->SetActive(true);
    engine::FrameDriver::RunFrame(1.0f / 60);

    ASSERT_NE(panel->dropdown, nullptr);
    std::vector<std::string> options;
    for (const auto& o : panel->dropdown->options) options.push_back(o.text);
    EXPECT_EQ(options, (std::vector<std::string>{"Frame", "LevelChange", "LogHelper", "close"}));
    EXPECT_TRUE(sub("Frame")->activeSelf());
    EXPECT_FALSE(sub("LevelChange")->activeSelf());

    panel->dropdown->SetValue(2);
    EXPECT_FALSE(sub("Frame")->activeSelf());
    EXPECT_TRUE(sub("LogHelper")->activeSelf());

    panel->dropdown->SetValue(3);
    EXPECT_FALSE(self->activeSelf());
    // Shown again, it is on the sub-panel last shown.
    self->SetActive(true);
    EXPECT_TRUE(sub("LogHelper")->activeSelf());
    EXPECT_FALSE(sub("Frame")->activeSelf());
}

TEST_F(DebugPanel, LevelButtonsClampAtOne) {
    panel->gameObject()->SetActive(true);
    engine::FrameDriver::RunFrame(1.0f / 60);
    auto* change = sub("LevelChange")->GetComponent<TestGameDebugLevelChange>();
    std::vector<LevelOrder> asked;
    change->changeLevel = [&](const LevelOrder& o) { asked.push_back(o); };
    ASSERT_NE(change->btn_Last, nullptr);
    ASSERT_NE(change->btn_Next, nullptr);

    change->level = 1;
    change->btn_Last->onClick.Invoke();
    change->btn_Next->onClick.Invoke();
    change->level = -4;
    change->btn_Next->onClick.Invoke();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].dump(), R"({"level":1})");
    EXPECT_EQ(asked[1].dump(), R"({"level":2})");
    EXPECT_EQ(asked[2].dump(), R"({"level":1})");
}

// The frame panel's text: the view's clip time against the logic's frames.
TEST(DebugFramePanel, ShowsClipTimeAndFramesWhileALevelRuns) {
    TestGame::Options options;
    options.levelsDir = testing::SampleLevelsDir();
    TestGame game(options);  // on a fresh engine world
    engine::GameObject* scene = engine::GameObject::Create("scene");
    TestGameDebug* panel = TestGameDebug::Build(scene);
    panel->gameObject()->SetActive(true);
    auto* frame = panel->gameObject()->transform()->Find("Frame")->gameObject()->GetComponent<TestGameDebugFrame>();
    ASSERT_NE(frame->show, nullptr);
    frame->show->SetText("stale");
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_EQ(frame->show->text, "");  // no level yet

    game.ChangeLevel({{"level", 1}, {"seed", 3}});
    for (int i = 0; i < 5; ++i) game.FixedUpdate();
    ASSERT_NE(game.GetGameLogic(), nullptr);
    const int32_t rate = LogicTime::LogicFrameRate;
    LogicTime::LogicFrameRate = 2;
    game.GetGameLogic()->debugFrames = 7;
    ViewClipActionManager::Instance().debugTime = 1.25f;
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_EQ(frame->show->text, "time = 1.25\nframe = 7\ntimeTofram = 37");
    LogicTime::LogicFrameRate = rate;
}

TEST(LogHelper, ReportToReplayOrder) {
    struct Case {
        std::string log, cmd;
    };
    const Case cases[] = {
        {std::string(R"({"info":{"level":5},"operlog":"{\"seed\":)") + "\r3}\r" + R"(","condition":"boom"})",
         R"(recovery {\"seed\":3})"},
        {R"({"info":{"level":5},"ip":"Unknown","operlog":{"seed":3,"ops":[1,2]},"condition":"boom","stackTrace":"x"})",
         R"(recovery {"seed":3,"ops":[1,2]})"},
        {R"({"info":{"level":5},"condition":"boom"})", ""},
        {R"({"operlog":"unterminated)", ""},
        {R"({"operlog":null,"condition":"x"})", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TestGameDebugLogHelper::CommandFromLog(c.log), c.cmd) << c.log;
}

TEST_F(DebugPanel, LogHelperClickWritesTheOrder) {
    auto* helper = sub("LogHelper")->GetComponent<TestGameDebugLogHelper>();
    ASSERT_NE(helper->btn_getCmd, nullptr);
    helper->input_print->SetText("recovery old");
    helper->input_log->SetText("no log here");
    helper->btn_getCmd->onClick.Invoke();
    EXPECT_EQ(helper->input_print->text(), "recovery old");
    helper->input_log->SetText(R"({"operlog":{"seed":9},"condition":"c"})");
    helper->btn_getCmd->onClick.Invoke();
    EXPECT_EQ(helper->input_print->text(), R"(recovery {"seed":9})");
}

}  // namespace
}  // namespace Core::QA
