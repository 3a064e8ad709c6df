/*
 * Turns the settings panel's values into level orders and repeats the level until the asked number
 * of plays is used up. SetOrder takes a snapshot of the panel, and RunTestLevelTask sends one
 * order through the robot's _changeLevelAction. The end of a level arrives through OnEnterState,
 * passes levelEnded, and reaches OnLevelEnd, which records it and may send the next order.
 * SetOrder has to run first, or the defaults are sent instead of the panel's values.
 */
#include "qa/ui_robot_mode.h"

#include "match3/board/game_logic.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/level/level_data.h"
#include "match3/view/game_view_logic.h"
#include "qa/test_game.h"
#include "qa/test_game_config.h"
#include "qa/test_robot_local_set_view.h"

namespace Core::QA {

void UIRobotMode::SetOrder(const std::string&) {
    TestLocalConsole* console = TestLocalConsole::I;
    if (console != nullptr) console->Clear();
    TestRobotLocalSetView* view = TestRobotLocalSetView::I;
    // Without a panel this is 0: the first play still runs, because RunTestLevelTask does not look
    // at the count, and none follows.
    _repeat = view != nullptr ? view->GetRepeat() : 0;
    _nowLevel = -1;
    _step = -1;
    const float speed = view != nullptr ? view->GetSpeed() : 1.0f;
    // 2.5 stays 2.5, while 0 and -2 both become 0.
    _timeScale = speed > 0 ? speed : 0.0f;
    _toolJson = nlohmann::ordered_json::object();
    if (view != nullptr)
        for (const auto& [k, v] : view->GetItemToKV()) _toolJson[k] = v;
    if (_robot != nullptr) _robot->robotPlayerMode = RobotPlayerModel::Smart;
    if (console != nullptr) console->LogTop("start TestLevel Task!");
}

void UIRobotMode::RunTestLevelTask() {
    if (_robot == nullptr) return;
    // turnOnOrOff is a toggle, so it is called only while the robot is off.
    if (!_robot->isOn() && TestGameConfig::IsUIRobotAutoStart()) _robot->turnOnOrOff();
    LevelOrder order = LevelOrder::object();
    order["level"] = _nowLevel;
    order["step"] = _step;
    order["timeScale"] = _timeScale;
    order["ddaOpen"] = _ddaOpen;
    order["toolJson"] = _toolJson;
    if (_robot->_changeLevelAction) _robot->_changeLevelAction(order);
}

void UIRobotMode::OnInSwapAndCanTouch() {
    if (_robot == nullptr || !_robot->isOn() || _robot->_logic == nullptr) return;
    _robot->InSwapAndCanTouch(nullptr);
}

// A failure is counted at once, but a win only when the Success event fires.
void UIRobotMode::OnEnterState(StateName state) {
    if (_robot == nullptr || !_robot->isOn()) return;
    if (state == StateName::FailState) {
        levelEnded(false);
    } else if (state == StateName::PostSuccessState && _robot->_logic != nullptr) {
        LevelEvent<>& success = _robot->_logic->gameViewEvents.Success;
        // Clearing first keeps handlers from piling up over repeated plays, which would count one
        // win several times.
        success.clear();
        success.add([this] { levelEnded(true); });
        if (GameLogic* logic = _robot->boundLogic(); logic != nullptr && logic->ViewCenter)
            logic->ViewCenter->AddMessage({PostSuccessStruct{}});
    }
}

void UIRobotMode::levelEnded(bool isSuccess) {
    const TestGame* game = TestGame::Instance();
    const int32_t used = game != nullptr ? game->getUseStep() : 0;
    const GameLogic* logic = game != nullptr ? game->GetGameLogic() : nullptr;
    const int32_t steps = logic != nullptr && logic->levelData ? logic->levelData->steps : 0;
    OnLevelEnd(isSuccess, steps, used);
}

void UIRobotMode::OnLevelEnd(bool isSuccess, int32_t step, int32_t useStep) {
    // Counted down before the check below: with 1 left it reaches 0 and no further order goes out.
    --_repeat;
    RobotTaskResult record;
    record.level = -1;
    record.step = step;
    record.useStep = useStep;
    record.isSuccess = isSuccess;
    runRecords.push_back(record);
    if (TestLocalConsole* console = TestLocalConsole::I) {
        console->Log(record);
        console->LogTop(runRecords);
    }
    if (_repeat > 0) RunTestLevelTask();
}

}  // namespace Core::QA
