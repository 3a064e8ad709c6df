#pragma once
// The replay mode: plays a level record back command by command. Each
// recorded player move, pause, difficulty answer and continue is applied
// when the level reaches the swap-entry count and move count it was logged
// at; the robot asks for no moves of its own. The run ends when the record
// is used up or a replayed swap fails.

#include <cstdint>
#include <string>

#include "qa/test_game_robot.h"

namespace Core::QA {

class RecoveryRobotMode final : public IRobotMode {
public:
    // The order also carries the record (test scene): the mode starts its level itself.
    bool isNeedChangeLevel = false;
    // The run has ended (record used up, or a swap failed).
    bool ended = false;

    TestGameRobot* robot() const override { return _robot; }
    void setRobot(TestGameRobot* r) override { _robot = r; }
    void SetOrder(const std::string& order) override;
    void RunTestLevelTask() override;
    void OnEnterState(StateName state) override;
    void OnSwapFail() override { OnLevelEnd(false); }
    void OnInSwapAndCanTouch() override;
    void Update() override;
    bool IsReceiveMatch3Editor() override { return false; }

    void OnSwap();
    void OnFail();
    void OnLevelEnd(bool isSuccess);

    // Why a record read from outside cannot be replayed: the first value out of
    // its range, with the field named ("logs[3].row is ..."); empty when it is fine.
    static std::string RecordFault(const GameOperLog& record);

private:
    // Ends the run once every queue that counts is empty.
    void checkEnd();
    TestGameRobot* _robot = nullptr;
    // The fail handling waits for the robot update of the next frame.
    int64_t updates_ = 0;
    int64_t failDueAt_ = -1;
    // A swap-state entry whose commands wait for the level to accept touches.
    bool swapPending_ = false;
};

}  // namespace Core::QA
