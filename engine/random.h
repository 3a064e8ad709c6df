#pragma once
// The engine's global random generator (not for the match-3 logic, which
// draws from its level's own seeded generator). Main thread use.

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(int32_t seed);
    // min inclusive, max exclusive; min when max <= min.
    static int32_t Range(int32_t min, int32_t max);
    // min and max inclusive.
    static float Range(float min, float max);
    static float value();
};

}  // namespace engine
