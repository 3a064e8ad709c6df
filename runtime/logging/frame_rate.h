#pragma once
// A scene component that only carries a frame-rate setting.

#include <cstdint>

class FrameRate {
public:
    int32_t targetFrameRate = 60;
    void OnEnable() {}
};
