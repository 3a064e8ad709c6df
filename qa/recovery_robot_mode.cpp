#include "qa/recovery_robot_mode.h"

#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/view/game_view_logic.h"

namespace Core::QA {

namespace {

// "Recovery" alone resumes the level the host is rebuilding; anything after
// "Recovery " is a record the mode must start itself.
constexpr size_t kBareOrderLength = 9;

template <class Queue, class List>
void append(Queue& queue, const List& list) {
    queue.insert(queue.end(), list.begin(), list.end());
}

}  // namespace

void RecoveryRobotMode::SetOrder(const std::string& order) {
    isNeedChangeLevel = order.size() > kBareOrderLength;
    ended = false;
    failDueAt_ = -1;
    swapPending_ = false;
    if (_robot == nullptr) return;
    append(_robot->curPlayerCmds, RecoveryLevelUtils::GetPlayerCmds());
    append(_robot->curToolCmds, RecoveryLevelUtils::GetAddToolCmds());
    append(_robot->curFailBacks, RecoveryLevelUtils::GetFailBackCmds());
    append(_robot->curDdaCmds, RecoveryLevelUtils::GetDDACmds());
    append(_robot->curAddStepCmds, RecoveryLevelUtils::GetAddStepCmds());
    append(_robot->curPauseToolCmds, RecoveryLevelUtils::GetRobotGuidePauseToolStateCmds());
    _robot->toolRate = 0;
    _robot->robotPlayerMode = RobotPlayerModel::Recovery;
    if (!_robot->isOn()) _robot->turnOnOrOff();
}

void RecoveryRobotMode::RunTestLevelTask() {
    if (!isNeedChangeLevel || _robot == nullptr) return;
    TestGameAssertBridge::NewLevel();
    LevelOrder order;
    order["Recovery"] = true;
    _robot->ChangeLevel(order);
}

void RecoveryRobotMode::OnEnterState(StateName state) {
    if (state == StateName::SwapState) OnSwap();
    else if (state == StateName::FailState) OnFail();
}

// The entry's commands wait for the ready-for-a-move report: touches that
// reach the logic before it accepts them leave its move half done.
void RecoveryRobotMode::OnSwap() { swapPending_ = true; }

void RecoveryRobotMode::OnFail() { failDueAt_ = updates_ + 2; }

void RecoveryRobotMode::OnInSwapAndCanTouch() {
    if (_robot == nullptr) return;
    if (swapPending_) {
        swapPending_ = false;
        _robot->SwapStateEnter([this] { checkEnd(); });
    }
    // The replay player asks for no moves: the request is refused by the robot.
    _robot->InSwapAndCanTouch([this] { checkEnd(); });
}

void RecoveryRobotMode::Update() {
    ++updates_;
    if (_robot == nullptr) return;
    if (failDueAt_ >= 0 && updates_ >= failDueAt_) {
        failDueAt_ = -1;
        _robot->FailStateEnter([this] { checkEnd(); });
    }
    if (!isNeedChangeLevel && GameViewLogic::Instance != nullptr && _robot->_logic != GameViewLogic::Instance)
        _robot->SetGameLogic(GameViewLogic::Instance);
}

void RecoveryRobotMode::checkEnd() {
    if (_robot == nullptr) return;
    if (_robot->curPlayerCmds.empty() && _robot->curFailBacks.empty() && _robot->curDdaCmds.empty() &&
        _robot->curAddStepCmds.empty() && _robot->curPauseToolCmds.empty())
        OnLevelEnd(false);
}

void RecoveryRobotMode::OnLevelEnd(bool isSuccess) {
    if (_robot == nullptr) return;
    ended = true;
    failDueAt_ = -1;
    swapPending_ = false;
    if (_robot->isOn()) _robot->turnOnOrOff();
    if (_robot->OnLevelEnd) _robot->OnLevelEnd(isSuccess ? "True" : "False");
}

}  // namespace Core::QA
