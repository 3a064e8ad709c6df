#pragma once
// Link to an attached test harness; calls do nothing without one.

#include <cstdint>
#include <functional>

namespace Core {

class TestGameAssertBridge {
public:
    static void SetAddIgnoreAssertViewHash(std::function<void(int32_t)> cb);
    static void AddIgnoreAssertViewHash(int32_t hash);
};

}  // namespace Core
