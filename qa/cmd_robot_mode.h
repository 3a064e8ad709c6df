#pragma once
// The robot mode of unattended runs: a command line such as
// "local -level 3;5 -ai 1 -seed 7 -repeat 2" names the levels, how the robot
// plays and how often; the mode hands the host one level order after the
// other and goes on at each level's end.

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "qa/test_game_robot.h"

namespace Core::QA {

class CMDRobotMode final : public IRobotMode {
public:
    int32_t _nowLevel = -1;
    int32_t _startLevel = -1;
    int32_t _endLevel = -1;
    int32_t _step = -1;
    float _timeScale = 1;
    nlohmann::ordered_json _toolJson;      // null without "props"
    nlohmann::ordered_json _stepsToolJson;  // never set
    int32_t _seed = -1;
    int32_t _repeat = 1;
    bool _ddaOpen = false;
    bool _ddaTest = false;
    float _toolRate = 0;
    TestGameRobot* _robot = nullptr;
    std::deque<LevelOrder> queue;
    // The run is over: the repeat count is used up.
    bool finished = false;

    TestGameRobot* robot() const override { return _robot; }
    void setRobot(TestGameRobot* r) override { _robot = r; }
    void SetOrder(const std::string& order) override;
    void RunTestLevelTask() override;
    void OnEnterState(StateName state) override;
    void OnSwapFail() override {}
    void OnInSwapAndCanTouch() override;
    void Update() override;
    bool IsReceiveMatch3Editor() override { return false; }
    void OnLevelEnd(bool isSuccess);

    // The option map of an order: lower-cased, split at "-", key and first value, in order.
    static std::vector<std::pair<std::string, std::string>> ParseOptions(const std::string& order);
    void LocalCmdProgress(const std::string& order);
    // Whether a known key's value parses (the mode itself skips one that does not); false for other keys.
    static bool IsValidOption(const std::string& key, const std::string& value);
    // Why the order is not one the robot program plays, naming the option
    // ("-seed must be above 0"); empty when every option is known, has one
    // value and that value lies in its range.
    static std::string OrderFault(const std::string& order);
    // Bounds the orders are checked against.
    static constexpr int32_t MaxLevel = 1'000'000;
    static constexpr int32_t MaxRepeat = 100'000;
    static constexpr int32_t MaxSteps = 1'000'000;
    static constexpr int32_t MaxToolCount = 999;  // of one tool in "props"
    static constexpr size_t MaxToolKinds = 64;
    // A-B issue ids switched on by "activity" (handed to each level's logic).
    std::vector<std::string> activityIssues;
};

}  // namespace Core::QA
