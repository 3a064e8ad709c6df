#pragma once
// The match-3 core's error log: passed to the host's callback when one is set.
// The level scene wires it when a level loads.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace Core {

class Match3LogBridge {
public:
    using Callback = std::function<void(std::string_view)>;
    static void SetLogErrorCallback(Callback cb);
    static void LogError(std::string_view message);
};

// Host questions the core asks.
class GameLogicBridge {
public:
    static void SetIsTestGame(bool value) { isTestGame_ = value; }
    static bool IsTestGame() { return isTestGame_; }
    // A seed from the host's clock, for draws that need no replay.
    static uint32_t ClockSeed();
    static void SetClockSeedSource(std::function<uint32_t()> source);

private:
    static inline bool isTestGame_ = false;
};

}  // namespace Core
