#pragma once
// The robot's hand: a command becomes the input a player would give, sent as
// view-to-logic messages (each send is one frame of its own). It also makes
// the random player's command and gives a booster command its target cell.

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "match3/core/game_oper_log.h"
#include "match3/core/row_col.h"
#include "match3/core/swap_tip.h"
#include "qa/robot_random.h"

namespace Core {
class DDAData;
class GameCell;
class GameLogic;
}  // namespace Core

namespace Core::QA {

using RobotCmd = std::variant<RobotPlayerCmd, RobotDDACmd, RobotAddStepCmd, RobotFailBackCmd, RobotPauseToolStateCmd>;

class RobotOp {
public:
    static constexpr int32_t findCountMax = 1000;
    // Main thread only (the target search).
    static inline int32_t findCount = 0;
    static inline std::vector<SwapTipDirection> tempCach;

    // Logic side: a uniformly drawn hint, with a booster by toolRate; none without hints.
    static std::optional<RobotPlayerCmd> RandomRobotCmd(GameLogic& logic, RobotRandom& random, float toolRate);
    // The move list of the board waiting for this move: the swap state's own
    // while it stands, else a fresh one kept in fresh.
    static const std::vector<SwapTip>& TipsOfThisMove(GameLogic& logic, std::vector<SwapTip>& fresh);
    static RobotPlayerCmd SwapTipToRobotPlayerCmd(int32_t step, int64_t seed, int32_t frame, const SwapTip& swapTip,
                                                  int32_t tool);
    // Main thread: completes a booster's target, then applies the command.
    static void ExecRobotCmd(GameLogic* logic, std::optional<RobotPlayerCmd> cmd, RobotRandom& random);
    static bool TryComplementToolCmd(GameLogic& logic, RobotPlayerCmd& cmd, RobotRandom& random);
    static void DealCmd(GameLogic* logic, const RobotCmd& cmd);

    static void DealSwapCmd(GameLogic& logic, const RobotPlayerCmd& cmd);
    static void DealToolCmd(GameLogic& logic, const RobotPlayerCmd& cmd);
    static void DealDDACmd(GameLogic& logic, const RobotDDACmd& cmd);
    // The difficulty answer a command records, or none for a kind without one.
    static std::shared_ptr<DDAData> TransDDAData(const RobotDDACmd& cmd);
    static void DealAddStepCmd(GameLogic& logic, const RobotAddStepCmd& cmd);
    static void DealFailBackCmd(GameLogic& logic, const RobotFailBackCmd& cmd);
    static void DealPauseToolStateCmd(GameLogic& logic, const RobotPauseToolStateCmd& cmd);

    static std::optional<RowCol> GetHammerPos(GameLogic& logic, RobotRandom& random);
    static std::optional<RowCol> GetRakePos(GameLogic& logic, RobotRandom& random);
    static std::optional<RowCol> GetCleanerPos(GameLogic& logic, RobotRandom& random);
    static std::optional<std::pair<RowCol, SwapTipDirection>> GetGlovePos(GameLogic& logic, RobotRandom& random);
    static bool CoveredCheck(GameCell* cell);
};

}  // namespace Core::QA
