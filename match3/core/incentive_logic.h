#pragma once
// Praise statistics of a level: the matches of the running move, the moves
// whose fall-and-match phase chained two or more matches, and the extra
// matches of those moves. Written by the logic, read by the scene for Lua
// (another thread when the logic is threaded).

#include <atomic>
#include <cstdint>
#include <functional>

namespace Core {

class IncentiveLogic {
public:
    void addMatchTime(int32_t count) { matchTimes.fetch_add(count, std::memory_order_relaxed); }
    // Closes a fall-and-match phase; nothing once the level is won. The move's
    // matches stay counted until the next reset.
    void run(bool levelWon) {
        if (levelWon) return;
        const int32_t m = matchTimes.load(std::memory_order_relaxed);
        if (m < 2) return;
        comboStep.fetch_add(1, std::memory_order_relaxed);
        bestMatch.fetch_add(m - 1, std::memory_order_relaxed);
    }
    // A new move (the swap or refresh state is entered): its matches and the
    // goals' tally of the move start again.
    void reset() {
        matchTimes.store(0, std::memory_order_relaxed);
        if (onReset) onReset();
    }
    // Empties the target mode's tally of the move (the level installs it).
    std::function<void()> onReset;
    void resetMatchTime() { reset(); }

    std::atomic<int32_t> matchTimes{0};
    std::atomic<int32_t> comboStep{0};
    std::atomic<int32_t> bestMatch{0};
};

}  // namespace Core
