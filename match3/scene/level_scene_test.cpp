// A sample level started by its id through the level scene: loaded, played by
// scripted touches through the view-to-logic messages to its end, with the
// view objects checked against the board; load failures, the replay of a
// recorded level and the end-of-level release.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/animation.h"
#include "engine/input.h"
#include "engine/renderer.h"
#include "engine/render_texture.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/shader_variant_collection.h"
#include "engine/testing/scratch_dir.h"
#include "engine/transform.h"
#include "match3/board/game_cell.h"
#include "match3/items/game_item.h"
#include "match3/level/level_data.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/view_controller.h"
#include "match3/scene/level_guide_manager.h"
#include "match3/scene/level_load_process_manager.h"
#include "runtime/core/task.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/scene/viewactions/effect_view_actions.h"
#include "match3/view/jam_grow_ani_view_com.h"
#include "match3/scene/testing/scene_driver.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "match3/states/game_mode.h"
#include "match3/states/dda_bridge.h"
#include "match3/states/dda_manager.h"
#include "match3/states/recovery_level_utils.h"
#include "runtime/platform/sys_config.h"
#include "runtime/core/interval_monitor.h"

namespace Core {
namespace {
namespace level_scene_test {


// The content is made (and every registry reset) before the scene exists.
struct ContentHolder {
    scene_testing::SceneContent content;
};

class LevelSceneTest : public ::testing::Test, protected ContentHolder, public scene_testing::SceneDriver {
protected:
    void SetUp() override {
        ASSERT_TRUE(content.problems.empty());
        GameLogic::RobotFast = true;
    }
    void TearDown() override {
        GameLogic::RobotFast = false;
        GameLogic::isThreadLogic = true;
    }

    // The worker posts the release as its last step.
    static void waitForRelease() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
        while (GameMessageView::Pending() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    // A frame may hold no fixed step; the queue drains in the next one that does.
    void releaseRuns() {
        for (int i = 0; i < 10 && !scene->IsGameLogicDestroyed(); ++i) frame();
    }

    // Once the view has caught up and the logic's worker has left: every
    // piece on the board has its view, at its cell.
    void expectViewsMatchBoard() {
        GameLogic* logic = scene->GetGameLogic();
        ASSERT_NE(logic, nullptr);
        for (int i = 0; i < 2000 && !logic->ViewCenter->NoLogicFrameExec(); ++i) frame();
        for (int i = 0; i < 120; ++i) frame();  // the last view actions run out
        scene->destroy(false);
        // The end event posts the release; posting it is the worker's last step.
        waitForRelease();
        ASSERT_EQ(GameMessageView::Pending(), 1u);
        int pieces = 0;
        for (int32_t r = 0; r < logic->rows; ++r) {
            for (int32_t c = 0; c < logic->cols; ++c) {
                GameCell* cell = logic->getCell(r, c);
                GameItem* item = cell != nullptr ? cell->item() : nullptr;
                if (item == nullptr) continue;
                ++pieces;
                View* view = NewViewManager::FindItemViewByHashCode(item->GetHashCode());
                ASSERT_NE(view, nullptr) << "no view for the piece at " << r << "," << c;
                EXPECT_EQ(view->rowCol(), RowCol(r, c));
                const Point p = NewViewManager::CellPoint(r, c);
                EXPECT_NEAR(view->x(), p.x, 1e-3f);
                EXPECT_NEAR(view->y(), p.y, 1e-3f);
                ASSERT_NE(view->getSceneObject(), nullptr);
                EXPECT_TRUE(view->getSceneObject()->activeSelf());
            }
        }
        EXPECT_GT(pieces, 40);
        releaseRuns();
        EXPECT_TRUE(scene->IsGameLogicDestroyed());
        EXPECT_EQ(scene->GetGameViewLogic(), nullptr);
    }

};

// The whole road on one thread: 20 moves, then the fail state, then every
// piece's view at its cell, then the release.
TEST_F(LevelSceneTest, SampleLevelPlaysByTouchesToItsEnd) {
    GameLogic::isThreadLogic = false;
    start(1);
    ASSERT_NE(scene->GetGameLogic(), nullptr) << (events.loadFailures.empty() ? "" : events.loadFailures[0].second);
    const int moves = playToEnd(40);
    EXPECT_EQ(moves, 20);  // the level's moves ran out
    EXPECT_EQ(events.fails, 1);
    EXPECT_EQ(events.successes + events.prepares, 0);
    EXPECT_EQ(ignoredDrags, 0);
    EXPECT_GE(events.swapStates, moves);
    expectViewsMatchBoard();
}

// The logic on its worker, the view on this thread: touches go to the logic
// and its messages to the view through the bus, the level plays to its end,
// and the end releases both roots on the main thread once the worker has left.
TEST_F(LevelSceneTest, ThreadedSampleLevelPlaysByTouchesToItsEnd) {
    GameLogic::isThreadLogic = true;
    start(1);
    ASSERT_NE(scene->GetGameLogic(), nullptr);
    const int moves = playToEnd(40);
    EXPECT_EQ(moves, 20);
    EXPECT_EQ(events.fails, 1);
    EXPECT_EQ(events.successes + events.prepares, 0);
    EXPECT_EQ(ignoredDrags, 0);
    expectViewsMatchBoard();
    EXPECT_EQ(NewViewManager::ItemViewDic.size(), 0u);
}

TEST_F(LevelSceneTest, ALoadFailureIsReportedAndARetryReadsAgain) {
    GameLogic::isThreadLogic = false;
    const auto file = content.levels[2];
    content.levels.erase(2);
    start(2);
    EXPECT_EQ(scene->GetGameLogic(), nullptr);
    ASSERT_EQ(events.loadFailures.size(), 1u);
    EXPECT_EQ(events.loadFailures[0].first, 2);
    EXPECT_TRUE(LevelLoadProcessManager::Instance().LoadProcessFailed());
    EXPECT_FALSE(LevelLoadProcessManager::Instance().lastLoad().has_value());

    // A table reader that throws fails the load the same way.
    content.levels[2] = {1, 2, 3, 4};
    start(2);
    EXPECT_EQ(scene->GetGameLogic(), nullptr);
    EXPECT_EQ(events.loadFailures.size(), 2u);

    content.levels[2] = file;
    const int reads = LevelLoadProcessManager::Instance().levelFileReads;
    start(2);
    ASSERT_NE(scene->GetGameLogic(), nullptr);
    EXPECT_EQ(LevelLoadProcessManager::Instance().levelFileReads, reads + 1);
    EXPECT_TRUE(LevelLoadProcessManager::Instance().LoadProcessCompleted());
    // The same level again reads no file.
    start(2);
    EXPECT_EQ(LevelLoadProcessManager::Instance().levelFileReads, reads + 1);
    EXPECT_EQ(events.loadFailures.size(), 2u);
}

// The loader outlives the scenes: a failure after another scene came and went
// reaches the scene that loads, never the one that is gone.
TEST_F(LevelSceneTest, ALoadFailureAfterAnotherSceneWentReachesTheLoadingScene) {
    GameLogic::isThreadLogic = false;
    auto otherFailures = std::make_shared<int>(0);
    engine::GameObject* other = engine::GameObject::Create("OtherScene");
    GameSceneCallbacks cb;
    cb.onLoadFailCallback = [otherFailures](int32_t, const std::string&) { ++*otherFailures; };
    other->AddComponent<GameScene>()->addLuaCallbacks(std::move(cb));
    engine::Object::DestroyImmediate(other);
    GameScene::Instance = scene;  // the level scene of now, as a scene's start makes it
    content.levels.erase(2);
    start(2);
    ASSERT_EQ(events.loadFailures.size(), 1u);
    EXPECT_EQ(events.loadFailures[0].first, 2);
    EXPECT_EQ(*otherFailures, 0);
}

TEST_F(LevelSceneTest, AReplacedLevelsReleaseLeavesTheNewLevel) {
    GameLogic::isThreadLogic = false;
    start(1);
    GameLogic* first = scene->GetGameLogic();
    ASSERT_NE(first, nullptr);
    scene->destroy(false);  // posts the first level's release
    ASSERT_EQ(GameMessageView::Pending(), 1u);
    start(3);  // a new level before the release ran
    GameLogic* second = scene->GetGameLogic();
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 10 && GameMessageView::Pending() > 0; ++i) frame();  // the first level's release runs
    EXPECT_EQ(GameMessageView::Pending(), 0u);
    EXPECT_EQ(scene->GetGameLogic(), second);
    EXPECT_EQ(GameLogic::Instance, second);
    EXPECT_NE(scene->GetGameViewLogic(), nullptr);
}

TEST_F(LevelSceneTest, PausedLevelStillTakesMessagesButTheViewStands) {
    GameLogic::isThreadLogic = false;
    start(1);
    ASSERT_TRUE(waitForMove());
    scene->pauseLogic();
    EXPECT_TRUE(scene->logicPaused());
    const float clock = scene->GetGameLogic()->ViewCenter->ViewProcesses()->ReplayClock();
    const int64_t steps = scene->fixedSteps;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(scene->fixedSteps, steps);
    EXPECT_EQ(scene->GetGameLogic()->ViewCenter->ViewProcesses()->ReplayClock(), clock);
    scene->resumeLogic();
    EXPECT_FALSE(scene->logicPaused());
}

TEST_F(LevelSceneTest, ARecordReplaysOnlyWithTheReplayRobotAndFiftyIterationsPerFixedStep) {
    GameLogic::isThreadLogic = false;
    start(3);
    ASSERT_EQ(playToEnd(3), 3);
    // The record also holds the level's running events and two boosters: five
    // more moves at the start and a hammer bought later.
    nlohmann::json record = nlohmann::json::parse(scene->GetGameLogic()->operLog.ToJson());
    record["issueList"] = {901110005};
    record["tools"] = {{{"step", 0}, {"toolType", 1}, {"addStep", 5}, {"index", 1}, {"isUnlimited", false}},
                       {{"step", 2}, {"toolType", 1004}, {"addStep", 0}, {"index", 2}, {"isUnlimited", false}}};
    ASSERT_TRUE(RecoveryLevelUtils::TestRecovery(SysConfig::AppDir(), record.dump()));
    // Without a replay robot installed the record is not replayed.
    scene->playByLua({{"isRecovery", true}});
    EXPECT_FALSE(scene->isInRecovery);
    // A robot that feeds nothing: the scene steps fifty iterations per fixed step
    // until the level waits, then hands back.
    struct IdleRobot : IGameSceneRobot {
        int* updates;
        explicit IdleRobot(int* u) : updates(u) {}
        void CheckDDA(GameLogic*, int32_t, int32_t) override {}
        void StartAddStepCmd(GameLogic*) override {}
        void Update() override { ++*updates; }
        void LevelReleased() override {}
    };
    int updates = 0;
    GameScene::makeReplayRobot = [&updates](std::function<void(const std::string&)>) -> std::unique_ptr<IGameSceneRobot> {
        return std::make_unique<IdleRobot>(&updates);
    };
    scene->playByLua({{"isRecovery", true}, {"levelId", 99}});
    hookView();
    ASSERT_TRUE(scene->isInRecovery);
    ASSERT_TRUE(scene->hasRobot());
    EXPECT_TRUE(scene->GetGameLogic()->isRecoveryLogic);
    // The level starts with the record's start booster only; the later one is the robot's to replay.
    const GameMode& mode = *scene->GetGameLogic()->gameMode;
    ASSERT_EQ(mode.tools.size(), 1u);
    EXPECT_EQ(mode.tools[0].type, 1);
    EXPECT_EQ(mode.stepMode.leftStep(), scene->GetGameLogic()->levelData->steps + 5);
    EXPECT_EQ(GameLogic::recoveryIssueList, std::vector<int32_t>{901110005});
    // The level's guides stay paused while it replays: entering arms nothing.
    LevelGuideManager::Instance().EnterGameScene();
    LevelGuideManager::Instance().Tick();
    EXPECT_FALSE(LevelGuideManager::Instance().triggersArmed());
    LevelGuideManager::Instance().ExitGameScene();
    int64_t lastSteps = 0;
    for (int i = 0; i < 2000 && scene->isInRecovery; ++i) {
        const int64_t before = scene->iterations;
        frame();
        if (scene->isInRecovery && scene->fixedSteps > lastSteps) {
            EXPECT_EQ((scene->iterations - before) % GameScene::RecoveryIterations, 0);
        }
        lastSteps = scene->fixedSteps;
    }
    GameScene::makeReplayRobot = nullptr;
    EXPECT_FALSE(scene->isInRecovery);
    EXPECT_FALSE(scene->hasRobot());
    EXPECT_EQ(events.recoveryOver, 1);
    EXPECT_GT(updates, GameScene::RecoveryIterations);
    EXPECT_EQ(RecoveryLevelUtils::OperLog(), nullptr);
    // Back to one iteration per step.
    const int64_t before = scene->iterations;
    const int64_t stepsBefore = scene->fixedSteps;
    frame();
    EXPECT_EQ(scene->iterations - before, scene->fixedSteps - stepsBefore);
    RecoveryLevelUtils::ResetForTests();
    GameLogic::recoveryIssueList.clear();
}

TEST_F(LevelSceneTest, TheLevelStartAsksTheDifficultyQuestionsInOrderWithTheAdjustmentOn) {
    GameLogic::isThreadLogic = false;
    std::vector<int32_t> kinds;
    DDABridge::Instance().checkDDACall.Set([&kinds](int32_t kind) { kinds.push_back(kind); });
    DDAManager::Instance().ddaOpen = false;
    start(1);
    EXPECT_TRUE(DDAManager::Instance().ddaOpen);
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 6, 4, 5, 7}));
    // Then at each entry into the swap state.
    ASSERT_TRUE(waitForMove());
    ASSERT_GE(kinds.size(), 7u);
    EXPECT_EQ(kinds[6], 3);
    DDABridge::Instance().checkDDACall.Set(nullptr);
    DDAManager::Instance().ddaOpen = false;
}

// The scene's first frame warms up the level's shader variants of the
// built-in resources and gives the back camera its small target.
TEST_F(LevelSceneTest, TheFirstFrameWarmsUpTheLevelsShaderVariantsAndSizesTheBackCamera) {
    engine::testing::ScratchFolder folder;
    folder.Put(std::string(GameScene::ShaderVariantsName) + ".txt", "Sprites/Default\nBoard/Glow\n");
    engine::Resources::SetRoot(folder.path());
    engine::GameObject* camGo = engine::GameObject::Create("BackCamera");
    scene->backCamera = camGo->AddComponent<engine::Camera>();
    frame();
    engine::Resources::Reset();
    ASSERT_NE(scene->shaderVariants, nullptr);
    EXPECT_EQ(scene->shaderVariants->variantCount(), 2);
    EXPECT_TRUE(scene->shaderVariants->isWarmedUp());
    ASSERT_NE(scene->backCameraTexture, nullptr);
    const engine::RenderTexture& target = *scene->backCameraTexture;
    EXPECT_EQ(target.width, engine::Screen::width() / 4);
    EXPECT_EQ(target.height, engine::Screen::height() / 4);
    EXPECT_EQ(target.depth, 0);
    EXPECT_EQ(target.format, "ARGB4444");
    EXPECT_EQ(scene->backCamera->targetTexture, target.colorBuffer);
    scene->backCamera = nullptr;
    engine::Object::DestroyImmediate(camGo);
}

TEST_F(LevelSceneTest, OnAPhoneAMousePressIsABeginAloneWhileNoFingerIsDown) {
    GameLogic::isThreadLogic = false;
    start(1);
    ASSERT_TRUE(waitForMove());
    for (int i = 0; i < settleFrames; ++i) pacedFrame();
    const auto [a, b] = bestHintPoints();
    // While a finger drives the board, a press does nothing.
    frame({touch(7, a, engine::TouchPhase::Began)});
    ASSERT_EQ(scene->currentTouchFingerId, 7);
    engine::FrameDriver::SetMousePosition({a.x, a.y});
    engine::FrameDriver::PressKey(engine::KeyCode::Mouse0);
    frame({touch(7, a, engine::TouchPhase::Stationary)});
    EXPECT_EQ(scene->currentTouchFingerId, 7);
    engine::FrameDriver::ReleaseKey(engine::KeyCode::Mouse0);
    frame({touch(7, a, engine::TouchPhase::Ended)});
    frame();
    ASSERT_EQ(scene->getUseStep(), 0);
    // With no finger down the press drives it for its own frame only: the next
    // frame without touches frees the board, so the drag and the release reach nothing.
    engine::FrameDriver::PressKey(engine::KeyCode::Mouse0);
    frame();
    EXPECT_EQ(scene->currentTouchFingerId, GameScene::MouseFingerId);
    engine::FrameDriver::SetMousePosition({b.x, b.y});
    frame();
    EXPECT_EQ(scene->currentTouchFingerId, -1);
    EXPECT_FALSE(scene->isFingerTouchBoard());
    engine::FrameDriver::ReleaseKey(engine::KeyCode::Mouse0);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(scene->getUseStep(), 0);
    // The board still takes the next touch afresh.
    frame({touch(3, a, engine::TouchPhase::Began)});
    frame({touch(3, b, engine::TouchPhase::Moved)});
    frame({touch(3, b, engine::TouchPhase::Ended)});
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(scene->getUseStep(), 1);
}

TEST_F(LevelSceneTest, OffAPhoneTheMouseAloneDrivesTheBoard) {
    GameLogic::isThreadLogic = false;
    struct Platform {
        const engine::RuntimePlatform was = engine::Application::platform();
        Platform() { engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer); }
        ~Platform() { engine::Application::SetPlatform(was); }
    } desktop;
    start(1);
    ASSERT_TRUE(waitForMove());
    for (int i = 0; i < settleFrames; ++i) pacedFrame();
    const auto [a, b] = bestHintPoints();
    // Touches are not read here.
    frame({touch(7, a, engine::TouchPhase::Began)});
    frame({touch(7, b, engine::TouchPhase::Moved)});
    frame({touch(7, b, engine::TouchPhase::Ended)});
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(scene->getUseStep(), 0);
    EXPECT_EQ(scene->currentTouchFingerId, -1);
    // Press on a cell, drag to the next, release: one swap, no finger tracked.
    engine::FrameDriver::SetMousePosition({a.x, a.y});
    engine::FrameDriver::PressKey(engine::KeyCode::Mouse0);
    frame();
    EXPECT_EQ(scene->currentTouchFingerId, -1);
    engine::FrameDriver::SetMousePosition({b.x, b.y});
    frame();
    engine::FrameDriver::ReleaseKey(engine::KeyCode::Mouse0);
    frame();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(scene->getUseStep(), 1);
}

TEST_F(LevelSceneTest, TouchSwitchesAndTheDrivingFinger) {
    GameLogic::isThreadLogic = false;
    scene->pauseTouchLogic();  // no level yet: nothing changes
    EXPECT_EQ(scene->forbiddenTouchCount, 0);
    start(1);
    ASSERT_TRUE(waitForMove());
    scene->pauseTouchLogic();
    scene->pauseTouchLogic();
    scene->resumeTouchLogic();
    EXPECT_TRUE(scene->IsForbiddenTouch());
    scene->resumeTouchLogic();
    EXPECT_FALSE(scene->IsForbiddenTouch());
    // A level's frames keep multi-touch on.
    engine::Input::SetMultiTouchEnabled(false);
    frame();
    EXPECT_TRUE(engine::Input::multiTouchEnabled());

    int outs = 0;
    scene->GetGameViewLogic()->gameViewEvents.TouchBoardOut += [&] { ++outs; };
    const Point inside = NewViewManager::CellPoint(4, 4);
    // A finger outside the board drives nothing; a second one on the board does.
    frame({touch(3, Point(100.0f, 100.0f), engine::TouchPhase::Began)});
    EXPECT_EQ(outs, 1);
    EXPECT_FALSE(scene->isFingerTouchBoard());
    frame({touch(3, Point(100.0f, 100.0f), engine::TouchPhase::Stationary),
           touch(5, inside, engine::TouchPhase::Began)});
    EXPECT_EQ(scene->currentTouchFingerId, 5);
    // A cancelled touch sends no end; a frame without touches frees the finger.
    frame({touch(5, inside, engine::TouchPhase::Canceled)});
    EXPECT_EQ(scene->currentTouchFingerId, 5);
    frame();
    EXPECT_EQ(scene->currentTouchFingerId, -1);
    // A robot plays alone: no touch or mouse is read while one is present.
    struct Robot : IGameSceneRobot {
        void CheckDDA(GameLogic*, int32_t, int32_t) override {}
        void StartAddStepCmd(GameLogic*) override {}
        void Update() override {}
        void LevelReleased() override {}
    } robot;
    scene->testGameRobot = &robot;
    frame({touch(6, inside, engine::TouchPhase::Began)});
    EXPECT_EQ(scene->currentTouchFingerId, -1);
    engine::FrameDriver::PressKey(engine::KeyCode::Mouse0);
    frame();
    engine::FrameDriver::ReleaseKey(engine::KeyCode::Mouse0);
    EXPECT_EQ(scene->currentTouchFingerId, -1);
    scene->testGameRobot = nullptr;
    frame();
}

TEST_F(LevelSceneTest, ToolSelectionsRenderTheBackCameraOnceAndStatesOpenTimingSections) {
    GameLogic::isThreadLogic = false;
    IntervalMonitor::Reset();
    engine::GameObject* camGo = engine::GameObject::Create("BackCamera");
    scene->backCamera = camGo->AddComponent<engine::Camera>();
    camGo->SetActive(false);
    // The load's section opens and closes around the load.
    std::vector<std::string> lines;
    IntervalMonitor::SetMsgSink([&lines](const std::string& line) { lines.push_back(line); });
    IntervalMonitor::Begin(" BootingUp ");  // a section open before it, so each line names it
    int shown = 0;
    auto select = [&](void (GameScene::*tool)()) {
        (scene->*tool)();
        shown += camGo->activeSelf();
        frame();
        EXPECT_FALSE(camGo->activeSelf());  // one frame only
    };
    start(1);
    ASSERT_TRUE(waitForMove());
    const auto& tags = IntervalMonitor::tags();
    EXPECT_NE(std::find(tags.begin(), tags.end(), " GameState "), tags.end());
    EXPECT_EQ(std::find(tags.begin(), tags.end(), " GameConfigData "), tags.end()) << "the load's section is closed";
    auto said = [&lines](const std::string& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(said("Start: GameConfigData @ BootingUp "));
    EXPECT_TRUE(said("End: GameConfigData @ BootingUp "));
    IntervalMonitor::SetMsgSink(nullptr);
    select(&GameScene::useHammer);
    select(&GameScene::useRake);  // still selecting: no second render
    EXPECT_EQ(shown, 1);
    scene->cancleTool();
    select(&GameScene::forceUseGlove);
    EXPECT_EQ(shown, 2);
    // A replay ignores the guarded tools but not the forced ones.
    scene->cancleTool();
    scene->isInRecovery = true;
    scene->useCleaner();
    EXPECT_FALSE(scene->useToolTag);
    scene->forceUseCleaner();
    EXPECT_TRUE(scene->useToolTag);
    scene->isInRecovery = false;
    scene->backCamera = nullptr;
    engine::Object::DestroyImmediate(camGo);
    IntervalMonitor::Reset();
}

TEST_F(LevelSceneTest, FrameStatisticsSkipLongAndResumedFrames) {
    GameLogic::isThreadLogic = false;
    start(1);
    for (int i = 0; i < 30; ++i) frame();  // two sample windows of 0.25 s
    EXPECT_GT(scene->_framesAllGame, 0);
    EXPECT_GE(scene->GetMaxFrame(), 30.0f);
    EXPECT_LE(scene->GetMinFrame(), 61.0f);
    scene->ResetFrameInfo();
    EXPECT_EQ(scene->_framesAllGame, 0);
    EXPECT_GE(scene->GetMaxFrame(), 30.0f);  // the extremes stay
    scene->OnApplicationPause(false);
    frame();
    EXPECT_EQ(scene->_framesAllGame, 0);
    frame();
    EXPECT_EQ(scene->_framesAllGame, 1);
}

TEST(GameSceneBoosters, AMappedToolBecomesItsPropsAndAnUnmappedOneStays) {
    nlohmann::json p = {{"tools", {{{"type", 104}, {"step", 3}}, {{"type", 107}, {"step", 2}, {"isUnlimited", true}}}},
                        {"propConfigs",
                         {{{"propId", 105}, {"toolTypeId", 107}, {"position", {{"row", 2}, {"col", 3}}}},
                          {{"propId", 106}, {"toolTypeId", 107}}}}};
    const std::vector<ToolVo> tools = GameScene::ReadBoosters(p);
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0].type, 104);
    EXPECT_EQ(tools[0].rowCol, RowCol(-1, -1));
    EXPECT_EQ(tools[0].step, 3);
    EXPECT_EQ(tools[0].index, 1);
    EXPECT_FALSE(tools[0].isUnlimited);
    EXPECT_EQ(tools[1].type, 105);
    EXPECT_EQ(tools[1].rowCol, RowCol(2, 3));
    EXPECT_EQ(tools[1].step, 0);
    EXPECT_EQ(tools[1].index, 2);
    EXPECT_TRUE(tools[1].isUnlimited);
    EXPECT_EQ(tools[2].type, 106);
    EXPECT_EQ(tools[2].rowCol, RowCol(-1, -1));
    // Missing tables read as none.
    EXPECT_TRUE(GameScene::ReadBoosters(nlohmann::json::object()).empty());
}

// The level's release unloads the bundles nothing uses any more, once its views are gone.
TEST_F(LevelSceneTest, TheReleaseUnloadsTheIdleBundlesLast) {
    GameLogic::isThreadLogic = false;
    std::vector<size_t> viewsAtUnload;
    GameScene::unloadUnUseResources = [&] { viewsAtUnload.push_back(NewViewManager::ItemViewDic.size()); };
    start(1);
    ASSERT_NE(scene->GetGameLogic(), nullptr);
    frame();
    EXPECT_TRUE(viewsAtUnload.empty());
    scene->destroy(false);
    waitForRelease();
    releaseRuns();
    GameScene::unloadUnUseResources = nullptr;
    EXPECT_TRUE(scene->IsGameLogicDestroyed());
    EXPECT_EQ(viewsAtUnload, std::vector<size_t>{0u});
}

// The board's entrance ends by allowing the capture through the view side:
// from then on every view cell re-sorts its layer lists.
TEST_F(LevelSceneTest, TheBoardsEntranceLetsEveryViewCellReSort) {
    GameLogic::isThreadLogic = false;
    start(1);
    ASSERT_NE(scene->GetGameLogic(), nullptr);
    ASSERT_TRUE(NewViewManager::HasViewCells());
    EXPECT_FALSE(NewViewManager::GetViewCell(0, 0)->_canCheckList);
    scene->isInRecovery = true;  // the entrance completes at once
    scene->fadeFrontBackGround();
    EXPECT_TRUE(scene->canCapture);
    for (int32_t r = 0; r < NewViewManager::_maxRow; ++r)
        for (int32_t c = 0; c < NewViewManager::_maxCol; ++c)
            EXPECT_TRUE(NewViewManager::GetViewCell(r, c)->_canCheckList) << r << "," << c;
    // A cell that re-sorts frees the frozen board image.
    int released = 0;
    scene->onReleaseCapture = [&released] { ++released; };
    ViewController::CreateItemView(987654, ItemType::Color, 0, 0, 1, 1);
    EXPECT_GT(released, 0);
    scene->onReleaseCapture = nullptr;
    ViewController::RemoveItemView(987654);
    scene->isInRecovery = false;
    LevelGuideManager::Instance().ExitGameScene();  // the entrance armed the guides
}

// A jam spread plays the sample content's growth effect: its component picks
// the clip and turn of the neighbours and the effect's "Ani" plays that clip;
// the rich jam's the same with its own.
TEST_F(LevelSceneTest, AJamSpreadPlaysTheSampleGrowthEffects) {
    GameLogic::isThreadLogic = false;
    start(1);
    ASSERT_NE(scene->GetGameLogic(), nullptr);
    JamItemExtendView::Play(2, 3, static_cast<AroundDir>(10));  // Top and Left
    engine::GameObject* jam = engine::GameObject::Find("JamGrow");
    ASSERT_NE(jam, nullptr);
    auto* grow = jam->GetComponentInChildren<JamGrowAniViewCom>(true);
    ASSERT_NE(grow, nullptr);
    EXPECT_EQ(grow->getAniName(), "UpLeft");
    engine::Transform* ani = jam->transform()->Find("Ani");
    ASSERT_NE(ani, nullptr);
    EXPECT_FLOAT_EQ(grow->rotation, -90.0f);
    EXPECT_FLOAT_EQ(ani->localEulerAngles().z, 270.0f);  // -90 as the engine reads it back
    ASSERT_NE(ani->gameObject()->GetComponent<engine::Animation>()->GetState("UpLeft"), nullptr);
    EXPECT_TRUE(ani->gameObject()->GetComponent<engine::Animation>()->GetState("UpLeft")->enabled);
    engine::Transform* small = ani->Find("small/small01");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(small->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite, nullptr);
    EXPECT_EQ(small->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite->name(), "jam__5");

    RichJamItemExtendView::Play(4, 4, static_cast<AroundDir>(10), AroundDir::Top);
    engine::GameObject* rich = engine::GameObject::Find("RichJamGrow");
    ASSERT_NE(rich, nullptr);
    auto* richGrow = rich->GetComponentInChildren<RichJamGrowAniViewCom>(true);
    ASSERT_NE(richGrow, nullptr);
    ASSERT_FALSE(richGrow->animatorName().empty());
    engine::AnimationState* played =
        rich->transform()->Find("Ani")->gameObject()->GetComponent<engine::Animation>()->GetState(richGrow->animatorName());
    ASSERT_NE(played, nullptr) << richGrow->animatorName();
    EXPECT_TRUE(played->enabled);
}

// Stands for the guide layer: its two load steps finish when the test says.
struct HeldGuideRunner final : ILevelGuideRunner {
    std::optional<Framework::Tasks::TaskCompletionSource<void>> catalog, guides;
    std::atomic<int> catalogAsks{0}, guideAsks{0};
    std::string group;
    std::set<ItemType> kinds;
    bool hold = true;

    void LoadLevelGuideData(int32_t, bool) override {}
    bool IsNeedLoadLevelGuideCatalog(const std::string&, int32_t) const override { return true; }
    Framework::Tasks::Task<void> LoadLevelGuideCatalogTask(const std::string& g) override {
        group = g;
        catalog.emplace();
        if (!hold) catalog->SetResult();
        ++catalogAsks;
        return catalog->Task();
    }
    bool IsNeedLoadLevelGuideData(int32_t, bool) const override { return true; }
    std::optional<Framework::Tasks::Task<void>> LoadLevelGuideDataTask(int32_t, bool,
                                                                       const std::set<ItemType>& k) override {
        kinds = k;
        guides.emplace();
        if (!hold) guides->SetResult();
        ++guideAsks;
        return guides->Task();
    }
    void EnterGameScene() override {}
    void Tick() override {}
    void Pause() override {}
    void Resume() override {}
    void ExitGameScene() override {}
    bool IsGuiding() const override { return false; }
};

// The guide catalog and the level's guides are steps of the load: an
// asynchronous load stays in progress until both are read, and the guides
// get the level's item kinds from the preload (none when it is skipped).
TEST_F(LevelSceneTest, TheLoadProcessCompletesOnlyOnceTheLevelsGuidesAreRead) {
    // The load starts on the main thread, as in the game, so its steps resume there.
    struct MainThread {
        Framework::Tasks::SynchronizationContext* before = Framework::Tasks::SynchronizationContext::Current();
        MainThread() { Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread(); }
        ~MainThread() { Framework::Tasks::SynchronizationContext::SetCurrent(before); }
    } mainThread;
    HeldGuideRunner runner;
    LevelGuideManager::Instance().SetRunner(&runner);
    LevelLoadProcessManager::ResetForTests();
    LevelLoadProcessManager& loader = LevelLoadProcessManager::Instance();
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
    auto waitFor = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < until) {
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
            std::this_thread::yield();
        }
    };
    LevelLoadParams params;
    params.levelId = 1;
    params.levelDataType = "Main";
    params.logicFps = 1;
    loader.StartLoadProcess(params, true);
    // The level record is in; the load waits on the catalog.
    waitFor([&] { return loader.levelData() != nullptr; });
    ASSERT_EQ(runner.catalogAsks, 1);
    EXPECT_EQ(runner.group, "Main");
    EXPECT_TRUE(loader.IsInProgress());
    EXPECT_EQ(runner.guideAsks, 0);
    runner.catalog->SetResult();
    waitFor([&] { return runner.guideAsks == 1; });
    ASSERT_EQ(runner.guideAsks, 1);
    EXPECT_FALSE(runner.kinds.empty());
    EXPECT_TRUE(loader.IsInProgress());
    runner.guides->SetResult();
    waitFor([&] { return !loader.IsInProgress(); });
    EXPECT_TRUE(loader.LoadProcessCompleted());

    // Without the preload (the test scene) the guides get no item kinds;
    // a synchronous load returns completed.
    runner.hold = false;
    loader.isNotStartPreLoad = true;
    params.levelId = 2;
    loader.StartLoadProcess(params, false);
    EXPECT_TRUE(loader.LoadProcessCompleted());
    EXPECT_EQ(runner.guideAsks, 2);
    EXPECT_TRUE(runner.kinds.empty());
    loader.isNotStartPreLoad = false;
    LevelGuideManager::Instance().SetRunner(nullptr);
}

}  // namespace level_scene_test
}  // namespace
}  // namespace Core
