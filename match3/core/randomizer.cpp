#include "match3/core/randomizer.h"

#include <cmath>

namespace Core {

Randomizer::Randomizer(int32_t seed) : seed_(seed < 0 ? -static_cast<int64_t>(seed) : static_cast<int64_t>(seed)) {}

void Randomizer::advance() {
    // C-style remainder: sign of the dividend, as the original arithmetic.
    seed_ = (seed_ * Multiplier + Increment) % Modulus;
}

float Randomizer::rnd() {
    advance();
    return static_cast<float>(seed_) / static_cast<float>(Modulus);
}

int32_t Randomizer::rand(int32_t min, int32_t max) {
    float r = rnd();
    int32_t lo = min < max ? min : max;
    int32_t hi = min < max ? max : min;
    float width = static_cast<float>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo) + 1);
    float product = r * width;
    return static_cast<int32_t>(static_cast<int64_t>(lo) + static_cast<int64_t>(std::floor(product)));
}

void Randomizer::skip(uint64_t k) {
    // seed -> a*seed + c, composed by squaring; all values stay below the modulus.
    int64_t a = Multiplier % Modulus, c = Increment % Modulus;
    int64_t accA = 1, accC = 0;
    while (k > 0) {
        if (k & 1) {
            accA = (accA * a) % Modulus;
            accC = (accC * a + c) % Modulus;
        }
        c = (c * a + c) % Modulus;
        a = (a * a) % Modulus;
        k >>= 1;
    }
    seed_ = (seed_ * accA + accC) % Modulus;
}

}  // namespace Core
