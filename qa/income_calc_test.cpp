// The move evaluator on small boards whose best move can be read off the board
// (the match of the goal's colour over another colour's, the move that makes a
// colour bomb over a goal match, two bombs swapped together over either bomb
// swapped alone), and its estimate of a special pair's area against the cells
// the pair's effect really strikes on the same board.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "match3/board/game_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/testing/hit_recorder.h"
#include "qa/income_calc.h"
#include "qa/robot_op.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace income_calc_test {

namespace fs = std::filesystem;

// Board letters: '1'..'6' a piece of that colour, 'b' a bomb, 'r' a row rocket, 'c' a
// column rocket, 'f' a Four, '*' a colour bomb; rows past the text and 'x' hold no cell.
int32_t ItemId(char ch) {
    switch (ch) {
        case 'r': return 8;
        case 'c': return 9;
        case 'f': return 10;
        case 'b': return 11;
        case '*': return 12;
        default: return ch >= '1' && ch <= '6' ? ch - '1' + 2 : 0;
    }
}

// Level 1 of the samples with the board, the goal and no producers replaced: nothing
// falls in, so the board stays as drawn until the first move.
std::string LevelJson(const std::vector<std::string>& rows, int32_t goalId, int32_t goalCount) {
    nlohmann::json level = nlohmann::json::parse(scene_testing::ReadText(testing::SampleLevelsDir() + "/level_1.json"));
    for (int32_t r = 0; r < 9; ++r) {
        for (int32_t c = 0; c < 12; ++c) {
            const char ch = r < static_cast<int32_t>(rows.size()) && c < static_cast<int32_t>(rows[r].size()) ? rows[r][c] : 'x';
            level["Map"][r]["Element"][c] = ItemId(ch) != 0 ? 1 : 0;
            level["Item"][r]["Element"][c] = ItemId(ch);
        }
    }
    level["Targets"] = nlohmann::json::array({{{"Id", goalId}, {"Num", goalCount}}});
    level["Produce"] = nlohmann::json::array();
    return level.dump();
}

// The two cells a move exchanges (as row * 100 + column), in either order.
using Move = std::set<int32_t>;
Move Cells(RowCol a, RowCol b) { return {a.row * 100 + a.col, b.row * 100 + b.col}; }
Move Swapped(RowCol cell, int32_t dir) {
    return Cells(cell, SwapTipLogic::GetCellBySwapTipDirection(cell, static_cast<SwapTipDirection>(dir)));
}

class BestMove : public ::testing::Test {
protected:
    void TearDown() override {
        game.reset();
        fs::remove_all(dir);
    }

    // The board as level 1, played until it waits for the first move.
    GameLogic* Board(const std::vector<std::string>& rows, int32_t goalId, int32_t goalCount = 40) {
        fs::create_directories(dir);
        std::ofstream(dir / "level_1.json") << LevelJson(rows, goalId, goalCount);
        TestGame::Options options;
        options.levelsDir = dir.string();
        game = std::make_unique<TestGame>(options);
        game->StartRobotTest("local -level 1 -seed 5");  // the robot stays off: the board waits
        for (int i = 0; i < 20000; ++i) {
            game->FixedUpdate();
            GameLogic* l = game->GetGameLogic();
            if (l != nullptr && l->fsm.stateName == StateName::SwapState && l->fsm.canTouch()) return l;
        }
        ADD_FAILURE() << "the board never waited for a move: " << game->error();
        return nullptr;
    }

    fs::path dir = fs::temp_directory_path() / ("tessily_best_move_" + std::to_string(::getpid()));
    std::unique_ptr<TestGame> game;
};

// Colours 3 to 6 in a pattern that offers no move; the cases draw 1s, 2s and
// specials on it to make the moves.
const std::vector<std::string> kNoMoves = {"345634563", "563456345", "345634563", "563456345", "345634563",
                                           "563456345", "345634563", "563456345", "345634563"};

std::vector<std::string> Drawn(const std::vector<std::pair<size_t, std::string>>& rows) {
    std::vector<std::string> board = kNoMoves;
    for (const auto& [row, text] : rows) board[row] = text;
    return board;
}

TEST_F(BestMove, TheBoardSaysWhichMoveIsBest) {
    // A match of three 1s, made by moving the 1 of (1, 2) up.
    const std::pair<size_t, std::string> ones0{0, "113634563"}, ones1{1, "561456345"};
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int32_t goal;  // target id: 1 to 6 collect that colour
        Move best;
        size_t moves;  // hints on the board, so the choice is a real one
    } cases[] = {
        {"the goal's colour over another", Drawn({ones0, ones1, {6, "345622563"}, {7, "563456245"}}), 1,
         Cells(RowCol(0, 2), RowCol(1, 2)), 2},
        {"a colour bomb over a goal match", Drawn({ones0, ones1, {6, "322622563"}, {7, "563256345"}}), 1,
         Cells(RowCol(6, 3), RowCol(7, 3)), 2},
        {"two bombs together over either alone", Drawn({ones0, ones1, {4, "3456bb563"}}), 3,
         Cells(RowCol(4, 4), RowCol(4, 5)), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLogic* logic = Board(c.rows, c.goal);
        ASSERT_NE(logic, nullptr);
        std::vector<SwapTip> tips = logic->swapTipLogic->getSwapTips();
        std::set<Move> moves;
        for (const SwapTip& t : tips) moves.insert(Swapped(t.cell, static_cast<int32_t>(t.direction)));
        ASSERT_GE(moves.size(), c.moves);
        ASSERT_EQ(moves.count(c.best), 1u);
        const auto cmd = IncomeCalc::CalcSwap(*logic);
        ASSERT_TRUE(cmd.has_value());
        EXPECT_EQ(cmd->tool, 0);
        EXPECT_EQ(Swapped(RowCol(cmd->row, cmd->col), cmd->dir), c.best)
            << "chose " << cmd->row << "," << cmd->col << " dir " << cmd->dir;
        game.reset();
    }
}

// Two specials side by side in the middle of the board, swapped: the evaluator never
// credits the move with a cell the pair's effect does not strike. For the square
// blasts and the Four with a bomb its area is exactly the struck one; for the pairs
// with a rocket it counts one cross or the three rows and columns only, so the
// effect strikes more (a rocket with a bomb adds the bomb's blast, two rockets
// both columns, a row rocket with a column rocket has no area of its own).
TEST_F(BestMove, ThePairEstimateIsTheAreaThePairStrikes) {
    struct Case {
        const char* pair;  // the two specials at (4, 4) and (4, 5)
        bool exact;
    } cases[] = {{"bb", true},  {"ff", true},  {"fb", true},  {"br", false}, {"bc", false},
                 {"rc", false}, {"rr", false}, {"fr", false}, {"cf", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        std::vector<std::string> rows = kNoMoves;
        rows[4][4] = c.pair[0];
        rows[4][5] = c.pair[1];
        GameLogic* logic = Board(rows, 3);
        ASSERT_NE(logic, nullptr);
        std::optional<SwapTip> pairTip;
        for (const SwapTip& t : logic->swapTipLogic->getSwapTips())
            if (Swapped(t.cell, static_cast<int32_t>(t.direction)) == Cells(RowCol(4, 4), RowCol(4, 5))) pairTip = t;
        ASSERT_TRUE(pairTip.has_value());
        IncomeCalc::_logic = logic;
        IncomeCalc::SwapItemIncome(*pairTip);
        std::set<int32_t> estimate;
        for (RowCol p : IncomeCalc::LastBaseOp().hitRange)
            if (IncomeCalc::IsInBoard(p) && logic->getCell(p) != nullptr) estimate.insert(p.row * 100 + p.col);
        IncomeCalc::impact.clear();

        // The swap played until the board waits again; the cells its effect struck (the
        // matches of the pieces that fall after it left out).
        std::set<int32_t> struck;
        {
            int32_t clock = 0;
            Core::testing::HitRecorder recorder(&clock);
            RobotPlayerCmd swap;
            swap.row = pairTip->cell.row;
            swap.col = pairTip->cell.col;
            swap.dir = static_cast<int32_t>(pairTip->direction);
            RobotOp::DealCmd(logic, swap);
            for (int i = 0; i < 3000; ++i) {
                game->FixedUpdate();
                if (i > 10 && logic->fsm.stateName == StateName::SwapState && logic->fsm.canTouch()) break;
            }
            for (const auto& h : recorder.hits)
                if (h.borderDir == 0 && h.source != HitSource::Match && h.row >= 0) struck.insert(h.row * 100 + h.col);
        }
        if (c.exact) {
            EXPECT_EQ(estimate, struck);
        } else {
            EXPECT_TRUE(std::includes(struck.begin(), struck.end(), estimate.begin(), estimate.end()));
            EXPECT_GT(struck.size(), estimate.size());
        }
        game.reset();
    }
}

// The evaluator hands the lists of one hint's chain on to the next hint's: a hint
// scores the same, with the same ranges, whichever hints were scored before it.
TEST_F(BestMove, AHintScoresAloneWhateverWasScoredBefore) {
    std::vector<std::string> rows = kNoMoves;
    rows[4][4] = 'b';
    rows[4][5] = 'b';
    rows[5][4] = 'r';
    rows[3][5] = 'f';
    GameLogic* logic = Board(rows, 3);
    ASSERT_NE(logic, nullptr);
    const std::vector<SwapTip> tips = logic->swapTipLogic->getSwapTips();
    ASSERT_GE(tips.size(), 3u);
    IncomeCalc::_logic = logic;
    bool chained = false;
    auto scoreAll = [&](bool reversed) {
        std::vector<std::pair<Income, std::vector<RowCol>>> out(tips.size());
        for (size_t k = 0; k < tips.size(); ++k) {
            const size_t i = reversed ? tips.size() - 1 - k : k;
            out[i].first = IncomeCalc::SwapItemIncome(tips[i]);
            out[i].second = IncomeCalc::LastBaseOp().hitRange;
            for (const IncomeCalc::OpDate& op : IncomeCalc::impact)
                out[i].second.insert(out[i].second.end(), op.hitRange.begin(), op.hitRange.end());
            chained = chained || !IncomeCalc::impact.empty();
        }
        return out;
    };
    const auto forward = scoreAll(false);
    EXPECT_TRUE(chained);
    EXPECT_EQ(scoreAll(true), forward);
    EXPECT_EQ(scoreAll(false), forward);
    IncomeCalc::impact.clear();
}

}  // namespace income_calc_test
}  // namespace
}  // namespace Core::QA
