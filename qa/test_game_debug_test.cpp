/*
 * Drives the debug panel, its sub-panels and the cell-income overlay through their own widgets and
 * checks the state that is left behind. The fixture tests need no level: they build the panel
 * under an empty scene object and feed it values directly. Tests that need a running level create
 * a TestGame first and put the panel or overlay beside it. Time moves only by hand, with RunFrame
 * for the engine's frames and FixedUpdate for the game's steps, so the order of those two calls is
 * part of what is tested.
 */
#include "qa/test_game_debug.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/button.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/core/logic_time.h"
#include "match3/view/view_clip_action.h"
#include "qa/collection_income_logic_debug.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {

// Gives each test a fresh scene with a panel built below it. The panel starts inactive, so a test
// that needs it on show has to activate it first.
class DebugPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before anything is created, so that the scene does not join a world an
        // earlier test left; TearDown resets again for the tests that follow.
        engine::FrameDriver::Reset();
        scene = engine::GameObject::Create("scene");
        panel = TestGameDebug::Build(scene);
    }
    void TearDown() override { engine::FrameDriver::Reset(); }
    // Finds a sub-panel directly under the panel and uses the result at once, so the name must be
    // that of an existing child.
    engine::GameObject* sub(const char* name) const { return panel->gameObject()->transform()->Find(name)->gameObject(); }

    engine::GameObject* scene = nullptr;
    TestGameDebug* panel = nullptr;
};

TEST_F(DebugPanel, DropdownListsSubPanelsAndCloseHidesThePanel) {
    engine::GameObject* self = panel->gameObject();
    EXPECT_FALSE(self->activeSelf());  // hidden until Tab
    self->SetActive(true);
    // The panel is active and has had one frame before its drop-down is read, so the checks see
    // the settled list.
    engine::FrameDriver::RunFrame(1.0f / 60);

    ASSERT_NE(panel->dropdown, nullptr);
    std::vector<std::string> options;
    for (const auto& o : panel->dropdown->options) options.push_back(o.text);
    // The order matters as much as the names, because SetValue takes the index: 0 is Frame, 2 is
    // LogHelper, 3 is PlaneDebug and 4 closes the panel.
    EXPECT_EQ(options, (std::vector<std::string>{"Frame", "LevelChange", "LogHelper", "PlaneDebug", "close"}));
    EXPECT_TRUE(sub("Frame")->activeSelf());
    EXPECT_FALSE(sub("LevelChange")->activeSelf());

    panel->dropdown->SetValue(2);
    EXPECT_FALSE(sub("Frame")->activeSelf());
    EXPECT_TRUE(sub("LogHelper")->activeSelf());

    panel->dropdown->SetValue(4);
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
    // Catches the orders here. Left unset, the click would go to a live test scene, and this
    // fixture has none.
    change->changeLevel = [&](const LevelOrder& o) { asked.push_back(o); };
    ASSERT_NE(change->btn_Last, nullptr);
    ASSERT_NE(change->btn_Next, nullptr);

    // Last from 1 would give 0 and is held at 1; Next then gives 2. From -4, Next would give -3,
    // which is raised to 1 as well.
    change->level = 1;
    change->btn_Last->onClick.Invoke();
    change->btn_Next->onClick.Invoke();
    change->level = -4;
    change->btn_Next->onClick.Invoke();
    ASSERT_EQ(asked.size(), 3u);
    // The whole document is compared, so an order may carry the level and nothing else, such as a
    // seed.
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
    // Some text has to be there beforehand, or the empty result below could not be told from a
    // text that was never written.
    frame->show->SetText("stale");
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_EQ(frame->show->text, "");  // no level yet

    game.ChangeLevel({{"level", 1}, {"seed", 3}});
    for (int i = 0; i < 5; ++i) game.FixedUpdate();
    ASSERT_NE(game.GetGameLogic(), nullptr);
    // The rate is static and shared with other tests, so it is put back at the end. The check in
    // between is an EXPECT, which carries on after a failure; an ASSERT would return and leave the
    // rate at 2.
    const int32_t rate = LogicTime::LogicFrameRate;
    LogicTime::LogicFrameRate = 2;
    // Written after the last FixedUpdate, so no further step is asked for before the frame that
    // turns these values into text.
    game.GetGameLogic()->debugFrames = 7;
    ViewClipActionManager::Instance().debugTime = 1.25f;
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_EQ(frame->show->text, "time = 1.25\nframe = 7\ntimeTofram = 37");
    LogicTime::LogicFrameRate = rate;
}

TEST_F(DebugPanel, PlaneSwitchesDriveTheSceneOverlayAndShowItsState) {
    // The fixture adds no overlay itself: building the panel has put one on the scene object, and
    // the sub-panel must hold that same one, not a second.
    auto* overlay = scene->GetComponent<CollectionIncomeLogicDebug>();
    ASSERT_NE(overlay, nullptr);
    auto* plane = sub("PlaneDebug")->GetComponent<TestGameDebugPlaneDebug>();
    EXPECT_EQ(plane->collectionIncomeLogicDebug, overlay);
    ASSERT_NE(plane->toggle_showMode, nullptr);
    panel->gameObject()->SetActive(true);
    engine::FrameDriver::RunFrame(1.0f / 60);
    panel->dropdown->SetValue(3);

    // Each switch writes its own flag: show sets openGui and calc sets enableIncome, while
    // showIncomeCouple stays as it was.
    plane->toggle_show->SetIsOn(true);
    plane->toggle_calc->SetIsOn(true);
    EXPECT_TRUE(overlay->openGui);
    EXPECT_TRUE(overlay->enableIncome);
    EXPECT_FALSE(overlay->showIncomeCouple);
    plane->toggle_calc->SetIsOn(false);
    EXPECT_FALSE(overlay->enableIncome);

    // Changed elsewhere, the switches show it when the sub-panel is shown again.
    overlay->showIncomeCouple = true;
    // The flags are now out of step with the switches. Choosing index 0 hides the sub-panel and 3
    // activates it again, which is when the switches take over the overlay's values.
    overlay->openGui = false;
    panel->dropdown->SetValue(0);
    panel->dropdown->SetValue(3);
    EXPECT_TRUE(plane->toggle_showMode->isOn());
    EXPECT_FALSE(plane->toggle_show->isOn());

    // Without one in the scene the sub-panel brings its own; an overlay gone first is not written.
    engine::Object::DestroyImmediate(overlay);
    // The smallest tree the sub-panel can look itself up in: Center, Bg and one switch. The other
    // two switches are absent, which it has to bear.
    engine::GameObject* lone = engine::GameObject::Create("lone");
    auto* center = engine::GameObject::Create("Center");
    center->transform()->SetParent(lone->transform(), false);
    auto* bg = engine::GameObject::Create("Bg");
    bg->transform()->SetParent(center->transform(), false);
    auto* toggle = engine::GameObject::Create("toggle_show");
    toggle->transform()->SetParent(bg->transform(), false);
    toggle->AddComponent<engine::Toggle>();
    // Added last, because the lookup happens while the component is being added: the checks below
    // run without a frame in between.
    auto* own = lone->AddComponent<TestGameDebugPlaneDebug>();
    ASSERT_NE(own->collectionIncomeLogicDebug, nullptr);
    EXPECT_EQ(own->collectionIncomeLogicDebug->gameObject(), lone);
    plane->toggle_show->SetIsOn(true);  // its overlay is gone: nothing to write
    own->toggle_show->SetIsOn(true);
    EXPECT_TRUE(own->collectionIncomeLogicDebug->openGui);
}

// The test scene's templates can carry the overlay with its switches.
TEST(IncomeOverlay, LoadsStrictlyFromATemplateWithItsSwitches) {
    // The kind is registered before the tree is checked and built, since the template refers to
    // the component by its name.
    RegisterCollectionIncomeLogicDebugKind();
    const nlohmann::json tree = nlohmann::json::parse(R"({"name": "scene", "components": ["CollectionIncomeLogicDebug"],
        "fields": {"CollectionIncomeLogicDebug": {"openGui": true, "enableIncome": false, "showIncomeCouple": true}}})");
    engine::CheckObjectTree(tree, "scene");
    engine::GameObject* scene = engine::BuildObjectTree(tree, nullptr, "scene");
    auto* overlay = scene->GetComponent<CollectionIncomeLogicDebug>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->openGui);
    EXPECT_FALSE(overlay->enableIncome);
    EXPECT_TRUE(overlay->showIncomeCouple);
    // No fixture cleans up after this test, so it destroys its tree itself.
    engine::Object::DestroyImmediate(scene);
}

// The overlay asks the running level every fifth pass and draws what came back.
TEST(IncomeOverlay, AsksEveryFifthPassAndDrawsEachCell) {
    TestGame::Options options;
    options.levelsDir = testing::SampleLevelsDir();
    TestGame game(options);  // on a fresh engine world
    engine::GameObject* scene = engine::GameObject::Create("scene");
    auto* overlay = scene->AddComponent<CollectionIncomeLogicDebug>();
    game.ChangeLevel({{"level", 1}, {"seed", 3}});
    for (int i = 0; i < 5; ++i) game.FixedUpdate();
    ASSERT_NE(game.GetGameLogic(), nullptr);
    // The map is static and outlives both overlay and level, so it is emptied before the first
    // check and again at the end.
    auto& cells = CollectionIncomeLogicDebug::s_cellAndIncomde;
    cells.Clear();

    engine::FrameDriver::RunFrame(1.0f / 60);
    game.FixedUpdate();
    EXPECT_EQ(cells.Count(), 0u);  // closed: nothing asked
    EXPECT_TRUE(overlay->labels().empty());

    overlay->openGui = true;
    // A request and its drawing take three calls: this frame asks, the step after it fills the
    // map, and the next frame makes labels from what is there.
    engine::FrameDriver::RunFrame(1.0f / 60);  // the first pass asks
    game.FixedUpdate();
    const size_t used = cells.Count();
    // With no cells the comparisons further down would hold for an overlay that does nothing.
    ASSERT_GT(used, 0u);
    engine::FrameDriver::RunFrame(1.0f / 60);
    ASSERT_EQ(overlay->labels().size(), used);
    for (const auto& label : overlay->labels()) {
        EXPECT_EQ(label.width, 200);
        EXPECT_EQ(label.height, 40);
    }
    // Passes two to five ask nothing; the sixth asks again.
    cells.Clear();
    // The frame that drew the labels was pass two, so these are three, four and five. The map was
    // just emptied and is not refilled, hence no labels either.
    for (int i = 0; i < 3; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    game.FixedUpdate();
    EXPECT_EQ(cells.Count(), 0u);
    EXPECT_TRUE(overlay->labels().empty());
    engine::FrameDriver::RunFrame(1.0f / 60);
    game.FixedUpdate();
    EXPECT_EQ(cells.Count(), used);

    std::vector<std::string> incomes, couples;
    // Passes seven and eight ask nothing and no step runs between them, so both lists come from
    // the same cells and differ only in the income shown.
    engine::FrameDriver::RunFrame(1.0f / 60);
    for (const auto& label : overlay->labels()) incomes.push_back(label.text);
    overlay->showIncomeCouple = true;
    engine::FrameDriver::RunFrame(1.0f / 60);
    for (const auto& label : overlay->labels()) couples.push_back(label.text);
    ASSERT_EQ(couples.size(), incomes.size());
    // Labels go rows then columns: the first is the first cell held.
    std::optional<IncomeData> first;
    // Walks the 9 by 12 cells row by row, as the labels are laid out: 13 becomes row 1, column 1.
    // It stops at the first cell the map holds.
    for (int32_t i = 0; i < 9 * 12 && !first; ++i) first = cells.TryGetValue(RowCol(i / 12, i % 12));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(incomes[0], std::to_string(first->income));
    EXPECT_EQ(couples[0], std::to_string(first->incomeCouple));
    cells.Clear();
}

TEST(LogHelper, ReportToReplayOrder) {
    struct Case {
        std::string log, cmd;
    };
    // A quoted log loses its outer quotes and the carriage returns but keeps its backslashes; an
    // object is copied with its braces and stops before the next key. A missing, unterminated or
    // null log gives an empty command.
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
    // The panel is never shown here: the button and its handler are already in place when Build
    // returns.
    auto* helper = sub("LogHelper")->GetComponent<TestGameDebugLogHelper>();
    ASSERT_NE(helper->btn_getCmd, nullptr);
    helper->input_print->SetText("recovery old");
    helper->input_log->SetText("no log here");
    helper->btn_getCmd->onClick.Invoke();
    // An empty command is not written, so a bad paste does not wipe out the order printed before.
    EXPECT_EQ(helper->input_print->text(), "recovery old");
    helper->input_log->SetText(R"({"operlog":{"seed":9},"condition":"c"})");
    helper->btn_getCmd->onClick.Invoke();
    EXPECT_EQ(helper->input_print->text(), R"(recovery {"seed":9})");
}

}  // namespace
}  // namespace Core::QA
