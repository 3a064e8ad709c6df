/*
 * Checks the local robot run's settings panel on a scene built in code, from its input fields
 * through to the level orders a UIRobotMode sends. The fixture creates the sibling objects and the
 * panel's children first, wakes the panel last, and keeps raw pointers to the controls so that
 * tests can type into them and read them back. SettingsPanel runs on a bare engine world, while
 * SettingsPanelInScene adds a TestGame for the behaviour that depends on the test scene. The
 * new-match flag, the new-flag setting and the game config are static, so tests that change them
 * put the old values back.
 */
#include "qa/test_robot_local_set_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "qa/test_game.h"
#include "qa/test_game_config.h"
#include "qa/test_local_console.h"
#include "qa/testing/levels_dir.h"
#include "qa/ui_robot_mode.h"

namespace Core::QA {
namespace {

class SettingsPanel : public ::testing::Test {
protected:
    // The order matters: the engine world comes first, then the siblings the panel shows and
    // hides, then the panel with its children. The virtual inScene() is asked here because a call
    // from the fixture's constructor would not reach the derived override.
    void SetUp() override {
        if (inScene()) {
            // The scene starts on a fresh engine world; the panel is built into it.
            TestGame::Options options;
            options.levelsDir = testing::SampleLevelsDir();
            game = std::make_unique<TestGame>(options);
        } else {
            engine::FrameDriver::Reset();
        }
        scene = engine::GameObject::Create("scene");
        engine::GameObject* consoleGo = add(scene, "console");
        add(consoleGo, "panel");
        consoleText = add(consoleGo, "text")->AddComponent<engine::Text>();
        consoleTop = add(consoleGo, "top")->AddComponent<engine::Text>();
        console = consoleGo->AddComponent<TestLocalConsole>();
        console->text = consoleText;
        console->top = consoleTop;
        for (const char* name : {"RobotTest", "CameraAudioOff", "levelBg", "StartServerTest"}) add(scene, name);
        server = add(scene, "InputField")->AddComponent<engine::InputField>();

        engine::GameObject* panelGo = engine::GameObject::Create("setView");
        panelGo->SetActive(false);  // set up before it wakes
        panelGo->transform()->SetParent(scene->transform(), false);
        add(panelGo, "Dropdown")->AddComponent<engine::Dropdown>();
        speed = add(panelGo, "Speed")->AddComponent<engine::InputField>();
        repeat = add(panelGo, "Repeat")->AddComponent<engine::InputField>();
        engine::GameObject* items = add(panelGo, "items");
        add(add(panelGo, "Set"), "UseNewFlag")->AddComponent<engine::Button>();
        // The list is deliberately not in id order, so the sorted result of GetItemToKV cannot
        // come from the order of insertion. fields and tools grow together, so index 0 is 1004, 1
        // is 1006 and 2 is 1001.
        for (auto [type, name] : {std::pair{ToolType(1004), "hammer"}, {ToolType(1006), "glove"}, {ToolType(1001), "bomb"}}) {
            engine::GameObject* holder = add(items, name);
            fields.push_back(add(holder, "count")->AddComponent<engine::InputField>());
            tools.push_back({type, holder});
        }
        view = panelGo->AddComponent<TestRobotLocalSetView>();
        // The second preset has one usable entry: "1004$7$1" holds two separators, the next entry
        // is empty, "1001" has no count, and only "1006$4" splits into an id and a count.
        view->cof = {{"two hammers", "1004$2|1006$1"}, {"odd", "1004$7$1||1001|1006$4"}};
        view->toolCof = tools;
        // Activation wakes the panel, which fills I, maping and the dropdown. No frame runs here,
        // so Start is still to come when a test body begins.
        panelGo->SetActive(true);
    }
    void TearDown() override {
        // The raw pointers above belong to the engine world. Only game is owned by the fixture,
        // and it goes before that world is reset.
        game.reset();
        engine::FrameDriver::Reset();
    }
    virtual bool inScene() const { return false; }
    static engine::GameObject* add(engine::GameObject* parent, const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }

    engine::GameObject* scene = nullptr;
    TestLocalConsole* console = nullptr;
    engine::Text* consoleText = nullptr;
    engine::Text* consoleTop = nullptr;
    engine::InputField* server = nullptr;
    engine::InputField* speed = nullptr;
    engine::InputField* repeat = nullptr;
    std::vector<engine::InputField*> fields;  // hammer, glove, bomb
    std::vector<TestRobotLocalSetView::itemToolCof> tools;
    TestRobotLocalSetView* view = nullptr;
    // Stays null unless inScene() is true.
    std::unique_ptr<TestGame> game;
};

class SettingsPanelInScene : public SettingsPanel {
protected:
    bool inScene() const override { return true; }
};

TEST_F(SettingsPanel, RepeatAndSpeedFields) {
    ASSERT_EQ(TestRobotLocalSetView::I, view);
    struct Case {
        std::string repeat, speed;
        int32_t wantRepeat;
        float wantSpeed;
    };
    // An empty repeat reads as 0 and an empty speed as 1. A negative speed comes back unchanged,
    // since the panel does not limit it; UIRobotMode::SetOrder does that.
    const Case cases[] = {{"3", "2.5", 3, 2.5f}, {"", "", 0, 1.0f}, {"0", "-2", 0, -2.0f}};
    for (const Case& c : cases) {
        repeat->SetText(c.repeat);
        speed->SetText(c.speed);
        EXPECT_EQ(view->GetRepeat(), c.wantRepeat) << c.repeat;
        EXPECT_FLOAT_EQ(view->GetSpeed(), c.wantSpeed) << c.speed;
    }
}

TEST_F(SettingsPanel, PresetsSetOnlyTheBoostersTheyName) {
    std::vector<std::string> options;
    for (const auto& o : view->_dropdown->options) options.push_back(o.text);
    // "None" takes option 0, so the preset at cof[i] is option i + 1.
    EXPECT_EQ(options, (std::vector<std::string>{"None", "two hammers", "odd"}));
    ASSERT_EQ(view->maping.size(), 3u);

    // The first preset does not name 1001, so this 9 must survive it.
    fields[2]->SetText("9");
    view->_dropdown->SetValue(1);
    EXPECT_EQ(fields[0]->text(), "2");
    EXPECT_EQ(fields[1]->text(), "1");
    EXPECT_EQ(fields[2]->text(), "9");
    // The pairs follow the ids, 1001 before 1004 before 1006, although the hammer field was
    // created first.
    EXPECT_EQ(view->GetItemToKV(), (std::vector<std::pair<std::string, std::string>>{{"1001", "9"}, {"1004", "2"}, {"1006", "1"}}));

    // Entries without one "$" are skipped; "None" changes nothing.
    view->_dropdown->SetValue(2);
    // Hammer keeps the 2 from the first preset because "1004$7$1" was rejected, while glove goes
    // from 1 to 4.
    EXPECT_EQ(fields[0]->text(), "2");
    EXPECT_EQ(fields[1]->text(), "4");
    EXPECT_EQ(fields[2]->text(), "9");
    view->_dropdown->SetValue(0);
    EXPECT_EQ(fields[1]->text(), "4");
}

TEST_F(SettingsPanel, ShowOrHide) {
    view->ShowOrHide(false);
    for (const char* name : {"RobotTest", "CameraAudioOff", "levelBg", "InputField", "StartServerTest"})
        EXPECT_FALSE(scene->transform()->Find(name)->gameObject()->activeSelf()) << name;
    // Without a TestGame the panel judges the sibling InputField's text. Upper case and the
    // surrounding address do not stop it from counting as local.
    server->SetText("http://LOCAL:9999");
    view->ShowOrHideThis(true);
    EXPECT_TRUE(view->_set->activeSelf());
    EXPECT_TRUE(console->gameObject()->activeSelf());
    server->SetText("10.0.0.1");
    // Asking to show is not enough: with an address that is not local, the same call hides the
    // set, the items and the console.
    view->ShowOrHideThis(true);
    EXPECT_FALSE(view->_set->activeSelf());
    EXPECT_FALSE(view->_items->activeSelf());
    EXPECT_FALSE(console->gameObject()->activeSelf());
}

// Typing an order: the panel follows the scene's order input from the second
// frame after its start; "c" alone is spelled out (and counts as local).
TEST_F(SettingsPanelInScene, FollowsTheSceneOrderInputFromTwoFramesAfterStart) {
    const bool newMatch = GameLogic::isNewMatch;
    auto* order = add(scene, "serverInput")->AddComponent<engine::InputField>();
    game->SetServerInput(order);
    order->SetText("local -level 3");
    server->SetText("10.0.0.1");  // the sibling is not asked while the scene has its input
    view->ShowOrHideThis(true);
    EXPECT_TRUE(view->_set->activeSelf());
    // The panel listens for the end of editing, so the text is changed between activating and
    // deactivating the field. SetText alone would not stand for a finished edit.
    auto edit = [&](const std::string& text) {
        order->ActivateInputField();
        order->SetText(text);
        order->DeactivateInputField();
    };

    engine::FrameDriver::RunFrame(1.0f / 60);  // the panel starts
    edit("127.0.0.9");
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_TRUE(view->_set->activeSelf());  // not followed yet
    // The edit above ended before the panel was listening. The panel hides now without another
    // edit, so it also judges the text already in the field when it begins to follow it.
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_FALSE(view->_set->activeSelf());
    EXPECT_FALSE(view->_dropdown->gameObject()->activeSelf());

    edit("LOCAL 127.0.0.1:9999");
    EXPECT_TRUE(view->_set->activeSelf());
    EXPECT_TRUE(view->_items->activeSelf());
    edit("127.0.0.2");
    EXPECT_FALSE(view->_items->activeSelf());

    GameLogic::isNewMatch = false;
    // The shorthand works in either case, and it also switches the new match rules on, which is
    // why the flag is cleared first.
    edit("C");
    EXPECT_EQ(order->text(), "local -level 1 -abtest 133:c");
    EXPECT_TRUE(GameLogic::isNewMatch);
    EXPECT_TRUE(view->_set->activeSelf());
    GameLogic::isNewMatch = false;
    // Only the whole text "c" is shorthand. "cc" stays as typed and leaves the flag alone.
    edit("cc");
    EXPECT_EQ(order->text(), "cc");
    EXPECT_FALSE(GameLogic::isNewMatch);
    GameLogic::isNewMatch = newMatch;
}

TEST_F(SettingsPanelInScene, UseNewFlagFlipsTheSceneRules) {
    const bool saved = TestGame::useNewFlag;
    TestGame::SetUseNewFlag(false);
    ASSERT_NE(view->_useNewFlag, nullptr);
    view->_useNewFlag->onClick.Invoke();
    EXPECT_TRUE(TestGame::IsUseNewFlag());
    EXPECT_EQ(consoleTop->text, "Use New");
    view->_useNewFlag->onClick.Invoke();
    EXPECT_FALSE(TestGame::IsUseNewFlag());
    EXPECT_EQ(consoleTop->text, "Use Old");
    // The third click leaves the flag on, so the false result after the scene is gone comes from
    // the missing scene and not from the flag.
    view->_useNewFlag->onClick.Invoke();
    game.reset();
    EXPECT_FALSE(TestGame::IsUseNewFlag());  // outside the test scene the rules stay old
    TestGame::SetUseNewFlag(saved);
}

TEST_F(SettingsPanel, RunPlaysTheCustomLevelAsOftenAsAsked) {
    const TestGameConfig saved = TestGameConfig::Config;
    // With auto-start on, RunTestLevelTask would switch the robot on and the isOn check below
    // would fail.
    TestGameConfig::Config.isUIRobotAutoStart = false;
    repeat->SetText("3");
    // SetOrder turns this negative speed into the timeScale of 0.0 seen in the order below.
    speed->SetText("-2");
    view->_dropdown->SetValue(1);

    TestGameRobot robot;
    std::vector<LevelOrder> orders;
    robot._changeLevelAction = [&](const LevelOrder& o) { orders.push_back(o); };
    UIRobotMode mode;
    mode.setRobot(&robot);
    // The text is ignored; the settings come from the panel found through
    // TestRobotLocalSetView::I.
    mode.SetOrder("anything");
    EXPECT_EQ(consoleTop->text, "start TestLevel Task!");
    mode.RunTestLevelTask();
    EXPECT_FALSE(robot.isOn());  // no auto-start: the level waits for the tester
    ASSERT_EQ(orders.size(), 1u);
    // Counts stay strings, as typed in the fields, and the empty bomb field adds no entry.
    EXPECT_EQ(orders[0].dump(),
              R"({"level":-1,"step":-1,"timeScale":0.0,"ddaOpen":false,"toolJson":{"1004":"2","1006":"1"}})");
    EXPECT_EQ(robot.robotPlayerMode, RobotPlayerModel::Smart);
    EXPECT_TRUE(mode.IsReceiveMatch3Editor());

    // The repeat count goes 3, 2, 1, 0. The first two endings each send another order and the
    // third sends none, which makes three with the one sent above.
    mode.OnLevelEnd(true, 20, 15);
    mode.OnLevelEnd(false, 20, 20);
    mode.OnLevelEnd(true, 20, 18);
    EXPECT_EQ(orders.size(), 3u);  // the last play leaves its level open
    ASSERT_EQ(mode.runRecords.size(), 3u);
    EXPECT_EQ(mode.runRecords[1].level, -1);
    // Two plays won and one lost. The average covers the wins only: (20 - 15 + 20 - 18) / 2 = 3.5.
    EXPECT_EQ(consoleTop->text, "Success : 2/1 SuccessRemainStep : 3.5");
    // The newest record is the first line: 20 steps less 18 used leaves 2.
    EXPECT_EQ(consoleText->text.substr(0, consoleText->text.find('\n')), "Level : -1 Success : True RemainStep : 2");
    TestGameConfig::Config = saved;
}

}  // namespace
}  // namespace Core::QA
