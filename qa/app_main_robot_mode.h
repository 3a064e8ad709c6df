#pragma once
// The in-app mode: the QA scripts have the normal app play its open level.
// The order is a JSON object ("step": move budget, "tool": booster chance,
// "ai": 1 for the smart player); the mode binds to whatever level runs,
// plays it and reports its end and every error logged meanwhile.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "qa/test_game_robot.h"

namespace Core::QA {

class AppMainRobotMode final : public IRobotMode {
public:
    AppMainRobotMode();
    ~AppMainRobotMode() override;
    AppMainRobotMode(const AppMainRobotMode&) = delete;
    AppMainRobotMode& operator=(const AppMainRobotMode&) = delete;

    int32_t _step = -1;
    float _toolRate = 0;
    bool _ai = false;

    TestGameRobot* robot() const override { return _robot; }
    void setRobot(TestGameRobot* r) override { _robot = r; }
    void SetOrder(const std::string& order) override;
    void RunTestLevelTask() override {}
    void OnEnterState(StateName) override {}
    void OnSwapFail() override {}
    void OnInSwapAndCanTouch() override;
    void Update() override;
    bool IsReceiveMatch3Editor() override { return false; }

    void DoRobot(StateName state);
    void OnLevelEnd(bool isSuccess);
    void CatchError(std::string_view condition, std::string_view stackTrace, int32_t logType);

private:
    TestGameRobot* _robot = nullptr;
    int sink_ = 0;
    // Log lines may come from any thread; they reach the scripts on the main thread while the mode lives.
    std::shared_ptr<AppMainRobotMode*> self_;
};

}  // namespace Core::QA
