/*
 * Maps raw generator draws onto integer ranges without modulo bias and scrambles two numbers into
 * one 32-bit seed, all in integer arithmetic.
 */
#include "qa/robot_random.h"

namespace Core::QA {

int32_t RobotRandom::Range(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    if (span > 0xFFFFFFFFull) return static_cast<int32_t>(static_cast<int64_t>(lo) + Next());
    // For a span of 10 the limit is 4294967290, so the six highest draws are drawn again.
    const uint64_t limit = (0x100000000ull / span) * span;
    uint64_t x;
    do {
        x = Next();
    } while (x >= limit);
    return static_cast<int32_t>(static_cast<int64_t>(lo) + static_cast<int64_t>(x % span));
}

uint32_t RobotRandom::Mix(uint64_t a, uint64_t b) {
    uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

}  // namespace Core::QA
