#pragma once
// The robot's settings record with its defaults, shared by the test scene and
// the robot's settings view.

#include <cstdint>

namespace Core::QA {

class TestGameConfig {
public:
    bool isOpenCollectAni = false;
    float startSpeed = 1.5f;
    bool isHide = false;
    int32_t FrameRate = 30;
    bool isUIRobotAutoStart = true;

    static TestGameConfig Config;
    static constexpr const char* path = "TestGameConfig.txt";

    static void Init() {}
    static void Save() {}
    static bool IsOpenCollectAni() { return Config.isOpenCollectAni; }
    static bool IsUIRobotAutoStart() { return Config.isUIRobotAutoStart; }
    // A speed of 0 or less is taken as 1.
    static float GetStartSpeed() {
        if (Config.startSpeed <= 0) Config.startSpeed = 1;
        return Config.startSpeed;
    }
    // A rate below 1 is taken as 30.
    static int32_t GetFrameRate() {
        if (Config.FrameRate < 1) Config.FrameRate = 30;
        return Config.FrameRate;
    }
};

inline TestGameConfig TestGameConfig::Config{};

}  // namespace Core::QA
