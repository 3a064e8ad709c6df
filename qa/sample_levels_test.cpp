// Every bundled sample level played to its end through the level scene by
// seeded random moves from the view's hints, with the board assertions run
// each time the board waits for a move: the level ends, logs no error, leaves
// no logic or view behind, and the same seed plays the same moves to the same
// board. (Which level holds which kinds: assets/levels/README.md.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "match3/level/level_data.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/scene/game_message_view.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/scene/testing/scene_driver.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "qa/board_assert.h"

namespace Core {
namespace {
namespace sample_levels_test {

// Probes level_1, level_2 and so on, and stops at the first file that does not open. A gap
// therefore hides the levels after it: with level_5 missing the count is 4.
int SampleLevelCount() {
    int n = 0;
    while (std::ifstream(scene_testing::SourceDir() + "/assets/levels/level_" + std::to_string(n + 1) + ".json")) ++n;
    return n;
}

// What one Play leaves for the test to judge. The trace is plain text, so two runs can be compared
// as a whole.
struct Outcome {
    std::vector<std::string> trace;  // moves, then the last board
    std::vector<std::string> failures;
    std::vector<std::string> errors;
    int successes = 0;
    int fails = 0;
    int moves = 0;
    bool ended = false;
    bool released = false;
    size_t viewsLeft = 0;
    // When this is set no move was played, and the counts and flags keep their defaults.
    std::string loadFailure;
};

// Writes a row as "type:colour" pairs. A missing cell and a cell without an item both give 0:0.
std::string BoardLine(GameLogic* logic, int32_t row) {
    std::ostringstream s;
    for (int32_t col = 0; col < logic->cols; ++col) {
        GameCell* cell = logic->getCell(row, col);
        GameItem* item = cell != nullptr ? cell->item() : nullptr;
        s << (item == nullptr ? 0 : ToInt(item->itemType)) << ':' << (item == nullptr ? 0 : static_cast<int>(item->color()))
          << ' ';
    }
    return s.str();
}

class RandomPlayer : public scene_testing::SceneDriver {
public:
    explicit RandomPlayer(uint32_t seed) : rng(seed) {}

    // A hint drawn by the seeded generator, dragged from its cell to its target.
    std::string dragRandomHint(int finger) {
        // Both values are taken before the first touch, so they show the state ahead of this drag.
        dragSwapNum = scene->GetGameViewLogic()->gameViewData.enterSwapNum;
        dragSignals = events.canTouchSignals;
        // This is a copy, so sorting it leaves the view's own list in its order.
        auto tips = *scene->GetGameViewLogic()->gameViewData.swapTips;
        // The draw below picks by index, so the same seed gives the same move only if the hints
        // stand in a repeatable order.
        std::stable_sort(tips.begin(), tips.end(), SwapTip::Before);
        // The list must hold at least one hint, because the draw is taken modulo its size: with 5
        // hints a draw of 12 picks index 2.
        const SwapTip& tip = tips[rng() % tips.size()];
        const RowCol to = tip.genCell ? *tip.genCell : SwapTipLogic::GetCellBySwapTipDirection(tip.cell, tip.direction);
        // Each touch phase gets a frame of its own, and one more frame without a touch follows the
        // release.
        frame({touch(finger, NewViewManager::CellPoint(tip.cell.row, tip.cell.col), engine::TouchPhase::Began)});
        frame({touch(finger, NewViewManager::CellPoint(to.row, to.col), engine::TouchPhase::Moved)});
        frame({touch(finger, NewViewManager::CellPoint(to.row, to.col), engine::TouchPhase::Ended)});
        frame();
        return std::to_string(tip.cell.row) + "," + std::to_string(tip.cell.col) + ">" + std::to_string(to.row) + "," +
               std::to_string(to.col);
    }

    std::mt19937 rng;
};

// Plays one level from load to teardown. The switches it sets are static and shared by the whole
// process, so they are set back before the normal return; the early return for content problems
// comes before any of them is changed.
Outcome Play(int levelId, uint32_t seed) {
    Outcome out;
    scene_testing::SceneContent content;
    content.hitEveryKind();
    if (!content.problems.empty()) {
        out.loadFailure = content.problems.front();
        return out;
    }
    TestGameAssert::ResetForTests();
    TestGameAssert::Install([] { return true; });
    GameLogic::RobotFast = true;
    GameLogic::isThreadLogic = false;
    // The capture opens before the player exists and is read after the inner block has destroyed
    // it, so errors from loading and from teardown are caught too.
    engine::ScopedLogCapture log;
    {
        RandomPlayer player(seed);
        TestGameAssertBridge::NewLevel();
        player.start(levelId);
        GameLogic* logic = player.scene->GetGameLogic();
        if (logic == nullptr) {
            out.loadFailure = player.events.loadFailures.empty() ? "no logic" : player.events.loadFailures[0].second;
        } else {
            int drags = 0;
            // The level's moves and a margin: a level that never ends fails the test.
            const int limit = logic->levelData != nullptr ? logic->levelData->steps + 40 : 200;
            // A level with 25 steps gets at most 65 drags; the loop ends sooner when waitForMove
            // returns false.
            while (drags < limit && player.waitForMove()) {
                // The assertions run before the drag, while the board is waiting for input.
                TestGameAssertBridge::AssertUpdate(logic);
                TestGameAssertBridge::AssertStep(logic);
                TestGameAssertBridge::AssertStepViewCall(logic);
                // Successive drags alternate between finger 0 and finger 1.
                out.trace.push_back(player.dragRandomHint(drags++ % 2));
            }
            // After the last drag the ending may still need time, so frames without input run
            // until it is reported, 20000 at most.
            for (int i = 0; i < 20000 && !player.events.ended(); ++i) player.frame();
            out.moves = player.events.viewUseSteps;
            out.ended = player.events.ended();
            // A prepare event counts as a win here, just as a success event does.
            out.successes = player.events.successes + player.events.prepares;
            out.fails = player.events.fails;
            // The final board is read while the logic still exists; the scene is destroyed next.
            for (int32_t r = 0; r < logic->rows; ++r) out.trace.push_back(BoardLine(logic, r));
            player.scene->destroy(false);
            // Teardown may take several frames, so it is polled for up to 20 instead of being
            // expected at once.
            for (int i = 0; i < 20 && !player.scene->IsGameLogicDestroyed(); ++i) player.frame();
            out.released = player.scene->IsGameLogicDestroyed() && player.scene->GetGameViewLogic() == nullptr;
            out.viewsLeft = NewViewManager::ItemViewDic.size() + NewViewManager::FlyItemViewDic.size();
        }
    }
    for (const auto& line : log.Lines()) {
        if (line.type != engine::LogType::Error && line.type != engine::LogType::Exception) continue;
        // The plain levels' producers drop without rules, so they belong to no
        // group, and each says so once.
        if (line.text.find("has no produce group 0;") != std::string::npos) continue;
        out.errors.push_back(line.text);
    }
    out.failures = TestGameAssert::Failures();
    // Left as they were, these static switches would change how later tests in the same process
    // run.
    GameLogic::RobotFast = false;
    GameLogic::isThreadLogic = true;
    TestGameAssertBridge::Install({});
    TestGameAssert::ResetForTests();
    return out;
}

// Levels count from 1, so a level_0 file would never be played; the test requires that there is
// none.
TEST(SampleLevels, AtLeastTwelveNumberedWithoutGaps) {
    const int n = SampleLevelCount();
    EXPECT_GE(n, 12);
    EXPECT_FALSE(std::ifstream(scene_testing::SourceDir() + "/assets/levels/level_0.json"));
}

// The parameter is the level number.
class SampleLevelPlay : public ::testing::TestWithParam<int> {};

TEST_P(SampleLevelPlay, RandomMovesPlayItToItsEndCleanlyAndReplayTheSame) {
    const int id = GetParam();
    // Each level has its own fixed seed, 7003 for level 3, so a failure can be played again.
    const uint32_t seed = 7000 + static_cast<uint32_t>(id);
    const Outcome first = Play(id, seed);
    // Stops here on a load failure, since the checks below would only report default values.
    ASSERT_EQ(first.loadFailure, "");
    EXPECT_TRUE(first.ended) << "level " << id << " after " << first.moves << " moves";
    // The two conditions differ only when exactly one holds, so a level that reports both endings
    // or neither fails.
    EXPECT_NE(first.successes > 0, first.fails > 0) << "level " << id << ": won or lost, once";
    EXPECT_GT(first.moves, 0);
    for (const auto& f : first.failures) ADD_FAILURE() << "level " << id << " assertion: " << f;
    for (const auto& e : first.errors) ADD_FAILURE() << "level " << id << " error log: " << e;
    EXPECT_TRUE(first.released) << "level " << id;
    EXPECT_EQ(first.viewsLeft, 0u) << "level " << id;
    EXPECT_EQ(GameMessageView::Pending(), 0u);

    // The second run shares the process with the first, so static state left over from the first
    // would show up as a different trace.
    const Outcome again = Play(id, seed);
    EXPECT_EQ(first.trace, again.trace) << "level " << id;
    EXPECT_EQ(first.successes, again.successes);
}

// The end of Range is exclusive, hence the added 1: 12 files give levels 1 to 12.
INSTANTIATE_TEST_SUITE_P(Levels, SampleLevelPlay, ::testing::Range(1, SampleLevelCount() + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace sample_levels_test
}  // namespace
}  // namespace Core
