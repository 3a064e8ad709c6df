#pragma once
// The robot's generator: 32-bit Mersenne Twister (std::mt19937, whose output
// the standard fixes) with integer and unit mappings of our own, so a seed
// gives the same draws with every compiler, library and optimisation level.
//
//   Range(lo, hi): inclusive; rejection sampling over the largest multiple of
//                  the span below 2^32, then lo + x % span.
//   Unit():        the top 24 bits of one draw times 2^-24, in [0, 1).

#include <cstdint>
#include <random>

namespace Core::QA {

class RobotRandom {
public:
    explicit RobotRandom(uint32_t seed = 5489u) : engine_(seed) {}

    void Seed(uint32_t seed) { engine_.seed(seed); }
    uint32_t Next() { return static_cast<uint32_t>(engine_()); }
    // An integer in [lo, hi]; lo when hi < lo.
    int32_t Range(int32_t lo, int32_t hi);
    // An integer in [0, count); 0 when count < 1.
    int32_t Below(int32_t count) { return count < 1 ? 0 : Range(0, count - 1); }
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

    // Mixes a run seed with a counter into a seed (SplitMix64 finaliser).
    static uint32_t Mix(uint64_t a, uint64_t b);

private:
    std::mt19937 engine_;
};

}  // namespace Core::QA
