#pragma once
// The settings-view mode: plays the test scene's custom level (the one the
// level editor sent last) as often as the settings panel asks, with its
// speed and start boosters, and keeps a record of every play on the console.

#include <cstdint>
#include <string>
#include <vector>

#include "qa/test_game_robot.h"
#include "qa/test_local_console.h"

namespace Core::QA {

class UIRobotMode final : public IRobotMode {
public:
    int32_t _repeat = 1;
    int32_t _nowLevel = -1;
    int32_t _step = -1;
    float _timeScale = 1;
    bool _ddaOpen = false;
    nlohmann::ordered_json _toolJson = "";
    std::vector<RobotTaskResult> runRecords;

    TestGameRobot* robot() const override { return _robot; }
    void setRobot(TestGameRobot* r) override { _robot = r; }
    void SetOrder(const std::string& order) override;
    void RunTestLevelTask() override;
    void OnEnterState(StateName state) override;
    void OnSwapFail() override {}
    void OnInSwapAndCanTouch() override;
    void Update() override {}
    bool IsReceiveMatch3Editor() override { return true; }

    // One play ended: count it, record it and start the next while plays are left.
    void OnLevelEnd(bool isSuccess, int32_t step, int32_t useStep);

private:
    void levelEnded(bool isSuccess);
    TestGameRobot* _robot = nullptr;
};

}  // namespace Core::QA
