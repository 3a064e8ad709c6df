#pragma once
// The QA test scene's own board operations, which the view side uses instead
// of the level scene's while that scene runs a level. The test scene lives
// above this layer, so it installs them when it starts and clears them when it
// goes. Main thread only.

#include <cstdint>
#include <functional>

#include "engine/vector.h"

namespace Core {

struct TestSceneBoard {
    static inline std::function<bool()> isAvailable;
    static inline std::function<void()> CaptureGameCamera;
    static inline std::function<void(bool)> SetCanCapture;
    static inline std::function<engine::Vector3(int32_t, int32_t)> getWorldPositionByRowCol;

    static bool IsAvailable() { return isAvailable && isAvailable(); }
    static void Clear() {
        isAvailable = nullptr;
        CaptureGameCamera = nullptr;
        SetCanCapture = nullptr;
        getWorldPositionByRowCol = nullptr;
    }
};

}  // namespace Core
