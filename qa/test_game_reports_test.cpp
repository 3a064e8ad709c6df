// The test scene's own input and reports over a level that waits for a move
// with the robot off: touches and tool buttons reach the logic as messages,
// the board-log compare, the log file, the statistics and the goal panel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/application.h"
#include "engine/log_console.h"
#include "match3/board/game_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/dda_manager.h"
#include "match3/states/game_mode.h"
#include "qa/check_texture.h"
#include "qa/robot_op.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace test_game_reports_test {

// Holds a real level at the point where the board waits for a move and checks what the scene does
// with input and what it reports. The fixture starts level 3 with seed 5 and steps the scene with
// FixedUpdate until waitForMove finds the board ready. The tests then send touches, tools or robot
// commands, step on, and compare step counts, captured log lines, the saved file or the
// statistics. They share the logic pointer, which belongs to the scene and is set again by every
// wait. One test builds a scene of its own, because it needs the step times switched off from the
// beginning.
class WaitingLevel : public ::testing::Test {
protected:
    void SetUp() override {
        TestGame::Options options;
        options.levelsDir = testing::SampleLevelsDir();
        game = std::make_unique<TestGame>(options);
        start({{"level", 3}, {"seed", 5}});
    }
    void TearDown() override { game.reset(); }

    // Also used inside a test to begin another level. The logic pointer is found anew by the wait,
    // so pointers and references taken from the level before must not be used after this.
    void start(const LevelOrder& order) {
        game->ChangeLevel(order);
        game->FixedUpdate();
        waitForMove();
    }
    // Steps until the board waits for a move (and the view has caught up).
    void waitForMove() {
        // Cleared first so that a failed wait leaves null behind. FAIL returns only from this
        // helper, not from the test that called it, which is why tests check logic again after a
        // wait.
        logic = nullptr;
        // The limit turns a board that never settles into a failure instead of an endless loop. At
        // least one step runs before the first check, even if the board is already waiting.
        for (int i = 0; i < 20000; ++i) {
            game->FixedUpdate();
            GameLogic* l = game->GetGameLogic();
            // The state alone is not enough: touches must be allowed, and the view must have
            // finished showing what the logic has done.
            if (l != nullptr && l->fsm.stateName == StateName::SwapState && l->fsm.canTouch() && !l->HasViewUnFinished()) {
                logic = l;
                return;
            }
        }
        FAIL() << "the board never waited for a move";
    }
    // Reads through logic, so it may be called only after a wait that succeeded.
    int32_t used() const { return logic->gameMode->stepMode.useStepNum; }
    int32_t left() const { return logic->gameMode->stepMode.leftStep(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) game->FixedUpdate();
    }

    std::unique_ptr<TestGame> game;
    GameLogic* logic = nullptr;
};

TEST_F(WaitingLevel, ATouchSwipeOverAHintIsAMoveAndThePanelFollows) {
    ASSERT_NE(logic, nullptr);
    // A hint is a swap the board offers, so swiping along it is expected to be accepted as a move
    // on any board the level deals.
    const std::vector<SwapTip> tips = logic->swapTipLogic->getSwapTips();
    ASSERT_FALSE(tips.empty());
    const SwapTip& tip = tips.front();
    const RowCol other = SwapTipLogic::GetCellBySwapTipDirection(tip.cell, tip.direction);
    const int32_t before = used();
    EXPECT_EQ(game->gameModeInfo.stepText, std::to_string(left()));
    EXPECT_EQ(game->gameModeInfo.stateText, "SwapState");
    // The swipe starts on the hint's cell and moves onto the neighbour in the hint's direction.
    // These calls only hand over messages; the move itself shows in the steps that follow.
    game->TouchBegin(logic->getXY(tip.cell.row, tip.cell.col));
    game->TouchMove(logic->getXY(other.row, other.col));
    game->TouchEnd();
    // Stops as soon as the move is counted. If the swipe is lost, the loop runs out after 200
    // steps and the check below fails.
    for (int i = 0; i < 200 && used() == before; ++i) game->FixedUpdate();
    EXPECT_EQ(used(), before + 1);
    ASSERT_FALSE(logic->operLog.logs.empty());
    // The newest entry of the operation log names the cell where the swipe began, not the one it
    // ended on.
    EXPECT_EQ(RowCol(logic->operLog.logs.back().row, logic->operLog.logs.back().col), tip.cell);
    waitForMove();
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(game->gameModeInfo.stepText, std::to_string(left()));

    // The goal slots: one per goal (up to four), each with its remaining count.
    const std::vector<Target>& goals = logic->gameMode->getCurrTargets();
    // Goes over all the slots, not just the goals, so that surplus ones are checked to be hidden.
    // With one goal, slot 0 is shown and the others are not; the inner check keeps goals[i] in
    // range.
    for (size_t i = 0; i < GameModeInfo::Slots; ++i) {
        EXPECT_EQ(game->gameModeInfo.targets[i].shown, i < goals.size()) << i;
        if (i < goals.size()) {
            EXPECT_EQ(game->gameModeInfo.targets[i].icon, goals[i].id);
        }
    }
    game->gameModeInfo.refreshTargetNum(logic);
    EXPECT_EQ(game->gameModeInfo.targets[0].text, std::to_string(goals[0].remain()));
}

TEST_F(WaitingLevel, PlusFiveAddsFiveMoves) {
    ASSERT_NE(logic, nullptr);
    const int32_t before = left();
    game->usePlusFive();
    // The extra moves are not there when usePlusFive returns, because the logic takes the message
    // during a step.
    steps(5);
    EXPECT_EQ(left(), before + 5);
}

TEST_F(WaitingLevel, TheBoardLogCompareReportsADifferenceUnlessReset) {
    ASSERT_NE(logic, nullptr);
    engine::ScopedLogCapture log;
    auto mismatches = [&log] {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.text.find("棋盘出现不一致") != std::string::npos) ++n;
        return n;
    };
    // The first call stores the log as reference and the second compares it with itself, so
    // nothing may be reported.
    game->CheckGameLogicSame(true);
    game->CheckGameLogicSame(false);
    EXPECT_EQ(mismatches(), 0);
    const std::vector<SwapTip> tips = logic->swapTipLogic->getSwapTips();
    ASSERT_FALSE(tips.empty());
    RobotOp::DealCmd(logic, RobotOp::SwapTipToRobotPlayerCmd(0, 0, 0, tips.front(), 0));
    waitForMove();
    ASSERT_NE(logic, nullptr);
    // The move has changed the log, yet a reset stores the new text without comparing, so the
    // count stays at 0.
    game->CheckGameLogicSame(true);
    EXPECT_EQ(mismatches(), 0);
    // The hints are fetched again because the first list belonged to the board before the move.
    RobotOp::DealCmd(logic, RobotOp::SwapTipToRobotPlayerCmd(0, 0, 0, logic->swapTipLogic->getSwapTips().front(), 0));
    waitForMove();
    ASSERT_NE(logic, nullptr);
    game->CheckGameLogicSame(false);
    // The capture spans the whole test, so exactly 1 means that only the last compare complained.
    EXPECT_EQ(mismatches(), 1);
}

// The robot's screen check draws the board into the newer of two textures and
// has the scene's comparer judge it against the older one: an unchanged board
// passes, a board changed by a move is logged as differing; after each the
// robot goes on. A reset draws without comparing.
TEST_F(WaitingLevel, TheScreenCheckComparesTheBoardWithItsLastDrawing) {
    ASSERT_NE(logic, nullptr);
    ASSERT_NE(game->checkTexture, nullptr);
    CheckTexture::Clock::time_point clock{};
    // The comparer reads the time from this variable, so its pauses can be passed at once without
    // real waiting.
    game->checkTexture->now = [&clock] { return clock; };
    engine::ScopedLogCapture log;
    auto lines = [&log](const std::string& text) {
        int n = 0;
        // The comparison adds 0 or 1, so this counts lines that contain the text, not how often it
        // occurs.
        for (const auto& line : log.Lines()) n += line.text.find(text) != std::string::npos;
        return n;
    };
    auto check = [&](bool reset) {
        game->CheckTextureSame(reset);
        for (int i = 0; i < 20 && game->textureCheckPending(); ++i) {
            // The clock moves a full pause before each step, so every step finds the pause over.
            // Twenty rounds are the limit, and the check after the loop catches a comparison that
            // is still pending.
            clock += CheckTexture::kPause;
            game->FixedUpdate();
        }
        EXPECT_FALSE(game->textureCheckPending());
    };
    check(true);
    EXPECT_EQ(lines("对比信息"), 0) << "a reset only draws";
    check(false);
    // On an unchanged board the compare reports a largest colour difference of 0 and logs no
    // mismatch.
    EXPECT_EQ(lines("对比信息, 最大颜色相差 = 0 num == 0"), 1);
    EXPECT_EQ(lines("图片不一致"), 0);
    RobotOp::DealCmd(logic, RobotOp::SwapTipToRobotPlayerCmd(0, 0, 0, logic->swapTipLogic->getSwapTips().front(), 0));
    waitForMove();
    ASSERT_NE(logic, nullptr);
    check(false);
    EXPECT_EQ(lines("图片不一致 最大颜色相差 = "), 1);
}

TEST_F(WaitingLevel, TheLogFileHoldsEveryLineAndASummary) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tessily_test_game_logs_" + std::to_string(::getpid()));
    const std::string previous = engine::Application::persistentDataPath();
    fs::remove_all(dir);  // a killed run with this process id may have left it
    engine::Application::SetPersistentDataPath(dir.string());
    // Only this level's lines are kept: the level start dropped the earlier ones.
    const size_t kept = game->messages().size();
    engine::LogConsole::Write(engine::LogType::Error, "an error\nat frame 1");
    engine::LogConsole::Write(engine::LogType::Warning, "a warning");
    engine::LogConsole::Write(engine::LogType::Log, "a line");
    ASSERT_EQ(game->messages().size(), kept + 3);
    // Counted by the same rule as the summary, with exceptions as errors, and before OnSaveLog,
    // which empties the list.
    int64_t errors = 0, warnings = 0;
    for (const LogMessage& m : game->messages()) {
        errors += m.type == LogMessage::Type::Error || m.type == LogMessage::Type::Exception;
        warnings += m.type == LogMessage::Type::Warning;
    }
    const std::string path = game->OnSaveLog();
    // Put back before the first ASSERT after the save, so that an early return does not leave the
    // temporary path set for other tests.
    engine::Application::SetPersistentDataPath(previous);
    ASSERT_FALSE(path.empty());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    // The line break inside the message is written to the file as a backslash and an n, so the
    // text is found on a single line.
    EXPECT_NE(body.find("\"message\": \"an error\\nat frame 1\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"type\": \"Warning\""), std::string::npos);
    const int64_t total = static_cast<int64_t>(kept) + 3;
    char summary[160];
    // Rebuilds the summary with two decimals, as the report prints it. If nothing was kept from
    // the start, 3 lines with 1 error and 1 warning give 33.33 for both.
    std::snprintf(summary, sizeof summary, "总计：%lld，错误：%lld（%.2f%%），警告：%lld（%.2f%%）",
                  static_cast<long long>(total), static_cast<long long>(errors), errors * 100.0 / total,
                  static_cast<long long>(warnings), warnings * 100.0 / total);
    EXPECT_NE(body.find(summary), std::string::npos) << body.substr(body.size() > 200 ? body.size() - 200 : 0);
    // Saving takes the lines out, so each goes into one file only.
    EXPECT_TRUE(game->messages().empty());
    // The level's replay record is saved beside it.
    bool replay = false;
    for (const auto& entry : fs::directory_iterator(dir / "Logs"))
        replay = replay || entry.path().string().find(".inLevel.txt") != std::string::npos;
    EXPECT_TRUE(replay);
    fs::remove_all(dir);
}

TEST_F(WaitingLevel, TheStatisticsCountEveryStepAndTheMemoryReport) {
    ASSERT_NE(logic, nullptr);
    const nlohmann::ordered_json details = game->GetCollectLogicSpendTimeDetails();
    // The profiler field is a string holding JSON, so it is parsed on its own.
    const nlohmann::json buckets = nlohmann::json::parse(details["profiler"].get<std::string>());
    int64_t counted = 0;
    for (const auto& [bucket, n] : buckets.items()) {
        // Buckets are named by their upper end in steps of 5 ms, the smallest being 5, so no name
        // may be 0.
        EXPECT_EQ(std::stoi(bucket) % 5, 0) << bucket;
        EXPECT_GT(std::stoi(bucket), 0) << bucket;
        counted += n.get<int64_t>();
    }
    // Every step falls into exactly one bucket, so the counts must add up to the number of frames.
    EXPECT_EQ(counted, game->frames);
    EXPECT_GT(std::stof(details["fps"].get<std::string>()), 0.0f);
    for (const char* key : {"startMemory", "endMemory"}) {
        const std::string report = details[key];
        // A search from the end that may start only at position 0 finds the text just when the
        // report begins with it.
        EXPECT_EQ(report.rfind("分配堆内存: ", 0), 0u) << report;
        EXPECT_NE(report.find("M, 未使用内存: "), std::string::npos) << report;
    }
}

// A scene that never reads the details report times no step: the level
// plays as before and the profiler stays empty.
TEST(TestGameStepTimes, OffLeavesTheProfilerEmpty) {
    TestGame::Options options;
    options.levelsDir = testing::SampleLevelsDir();
    options.stepTimes = false;
    TestGame game(options);
    game.ChangeLevel({{"level", 3}, {"seed", 5}});
    for (int i = 0; i < 200; ++i) game.FixedUpdate();
    ASSERT_TRUE(game.error().empty()) << game.error();
    // Shows that the level did run, so the empty profiler below comes from the switch and not from
    // a scene that stood still.
    ASSERT_GT(game.frames, 0);
    const nlohmann::ordered_json details = game.GetCollectLogicSpendTimeDetails();
    EXPECT_EQ(details["profiler"].get<std::string>(), "{}");
}

// The order's difficulty switch decides whether a difficulty answer applies.
TEST_F(WaitingLevel, TheDifficultySwitchFollowsTheOrder) {
    ASSERT_NE(logic, nullptr);
    // The fixture's order has no ddaTest entry, which leaves the switch off.
    EXPECT_FALSE(DDAManager::Instance().ddaOpen.load());
    RobotDDACmd add;
    add.ddaType = 2;
    add.values = {4};
    int32_t before = left();
    RobotOp::DealCmd(logic, add);
    steps(10);
    // With the switch off the answer is ignored: ten steps later the moves left are the same.
    EXPECT_EQ(left(), before);
    start({{"level", 3}, {"seed", 5}, {"ddaTest", true}});
    ASSERT_NE(logic, nullptr);
    EXPECT_TRUE(DDAManager::Instance().ddaOpen.load());
    // Read again, because the restarted level has its own count. The same command now adds its
    // value of 4.
    before = left();
    RobotOp::DealCmd(logic, add);
    steps(10);
    EXPECT_EQ(left(), before + 4);
}

}  // namespace test_game_reports_test
}  // namespace
}  // namespace Core::QA
