#pragma once
// Link to an attached test harness; calls do nothing without one.

#include <cstdint>
#include <functional>
#include <string>

namespace Core {

class TestGameAssertBridge {
public:
    static void SetAddIgnoreAssertViewHash(std::function<void(int32_t)> cb);
    static void AddIgnoreAssertViewHash(int32_t hash);
    // The marker in front of log lines the harness is to forward; set by the host.
    static inline std::string NeedSendLogFlag;
};

}  // namespace Core
