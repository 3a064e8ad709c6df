#include "qa/test_game_robot.h"

#include <algorithm>
#include <cctype>

#include "match3/board/game_logic.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/view/game_view_logic.h"
#include "qa/cmd_robot_mode.h"
#include "qa/robot_op.h"
#include "qa/test_game.h"
#include "qa/test_game_income_calc_view_consume_process.h"

namespace Core::QA {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

TestGameRobot::TestGameRobot() = default;

TestGameRobot::~TestGameRobot() {
    unbind();
    TestGameIncomeCalcViewConsumeProcess::SetCallBack(nullptr);
}

void TestGameRobot::SetTestUrl(const std::string& msg) {
    _msg = msg;
    if (TestGame::isAvailable) {
        curToolCmds.clear();
        curFailBacks.clear();
        curDdaCmds.clear();
        curAddStepCmds.clear();
        curPlayerCmds.clear();
        curPauseToolCmds.clear();
        const std::string l = lower(msg);
        if (!msg.empty() && l.find("local") != std::string::npos && l.find('-') != std::string::npos) {
            RobotMode = std::make_unique<CMDRobotMode>();
        }
        // Replay, the test server and the settings panel are not part of this host.
    }
    if (!RobotMode) return;
    RobotMode->setRobot(this);
    RobotMode->SetOrder(_msg);
    RobotMode->RunTestLevelTask();
}

GameLogic* TestGameRobot::boundLogic() const { return _logic != nullptr ? _logic->gameLogic : nullptr; }

void TestGameRobot::unbind() {
    if (_logic == nullptr) return;
    GameViewEvents& e = _logic->gameViewEvents;
    e.onStateEnter.remove(stateToken_);
    e.OnInSwapAndCanTouch.remove(canTouchToken_);
    e.onSwapFail.remove(swapFailToken_);
    stateToken_ = canTouchToken_ = swapFailToken_ = 0;
}

void TestGameRobot::SetGameLogic(GameViewLogic* gameViewLogic) {
    _random.Seed(_randomSeed);
    if (_logic != gameViewLogic) unbind();
    _logic = gameViewLogic;
    waitingForSwapState_ = false;
    GameLogicInited();
}

void TestGameRobot::GameLogicInited() {
    if (_logic == nullptr) return;
    unbind();
    GameViewEvents& e = _logic->gameViewEvents;
    stateToken_ = e.onStateEnter.add([this](StateName s) { OnEnterState(s); });
    canTouchToken_ = e.OnInSwapAndCanTouch.add([this] { OnInSwapAndCanTouch(); });
    swapFailToken_ = e.onSwapFail.add([this] { OnSwapFail(); });
}

void TestGameRobot::Update() {
    if (waitingForSwapState_) execInSwapAndCanTouch();
    if (RobotMode) RobotMode->Update();
}

void TestGameRobot::LevelReleased() {
    unbind();
    _logic = nullptr;
    waitingForSwapState_ = false;
}

void TestGameRobot::Destroy() {
    RobotMode.reset();
    unbind();
}

void TestGameRobot::OnEnterState(StateName state) {
    if (RobotMode) RobotMode->OnEnterState(state);
}

void TestGameRobot::OnSwapFail() {
    if (RobotMode) RobotMode->OnSwapFail();
}

void TestGameRobot::OnInSwapAndCanTouch() {
    waitingForSwapState_ = true;
    execInSwapAndCanTouch();
}

void TestGameRobot::execInSwapAndCanTouch() {
    if (_logic == nullptr || _logic->gameViewData.isNeedEnterToolState) {
        waitingForSwapState_ = false;
        return;
    }
    if (_logic->gameViewData.state != StateName::SwapState) return;  // tested again on the next update
    waitingForSwapState_ = false;
    if (RobotMode) RobotMode->OnInSwapAndCanTouch();
}

void TestGameRobot::InSwapAndCanTouch(TriggerTip trigger) {
    if (!onOrOff || !_luaOk || robotPlayerMode == RobotPlayerModel::Recovery || _logic == nullptr) return;
    if (_logic->gameViewData.isSuccess || _logic->gameViewData.leftStep <= 0) return;
    GameLogic* logic = boundLogic();
    if (logic == nullptr || !logic->ViewCenter) return;
    GameViewLogic* bound = _logic;
    TestGameIncomeCalcViewConsumeProcess::SetCallBack(
        [this, bound, trigger = std::move(trigger)](std::optional<RobotPlayerCmd> cmd) {
            // An answer for a level that has been left since finds nothing to touch.
            if (_logic != bound) return;
            ++movesAnswered;
            if (trigger) trigger();
            RobotOp::ExecRobotCmd(boundLogic(), std::move(cmd), _random);
        });
    ++movesRequested;
    logic->ViewCenter->AddMessage({TestGameIncomeCalcStruct{robotPlayerMode == RobotPlayerModel::Random, toolRate}});
}

void TestGameRobot::turnOnOrOff() { onOrOff = !onOrOff; }

bool TestGameRobot::IsReceiveMatch3Editor() const { return RobotMode && RobotMode->IsReceiveMatch3Editor(); }

void TestGameRobot::ChangeLevel(const LevelOrder& order) {
    if (_changeLevelAction) _changeLevelAction(order);
}

}  // namespace Core::QA
