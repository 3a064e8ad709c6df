/*
 * Draws integers and floats from one shared Mersenne Twister, which starts from a fixed seed until
 * InitState reseeds it.
 */
#include "engine/random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Gen() {
    static std::mt19937 g(0x5EED1234u);
    return g;
}
}  // namespace

void Random::InitState(int32_t seed) { Gen().seed(static_cast<uint32_t>(seed)); }

int32_t Random::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    // Both ends are inclusive here, so Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int32_t>(d(Gen()));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(Gen());
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace engine
