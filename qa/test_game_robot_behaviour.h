#pragma once
// The component that holds a robot for the QA scripts: the robot lives as
// long as the component and is updated every frame.

#include <memory>

#include "engine/component.h"
#include "qa/test_game_robot.h"

namespace Core::QA {

class TestGameRobotBehaviour final : public engine::Component {
public:
    std::unique_ptr<TestGameRobot> robot = std::make_unique<TestGameRobot>();

protected:
    void Update() override {
        if (robot) robot->Update();
    }
};

}  // namespace Core::QA
