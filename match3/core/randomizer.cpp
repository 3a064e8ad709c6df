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
    return Unit(seed_);
}

int32_t Randomizer::rand(int32_t min, int32_t max) {
    float r = rnd();
    int32_t lo = min < max ? min : max;
    int32_t hi = min < max ? max : min;
    float width = static_cast<float>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo) + 1);
    float product = r * width;
    return static_cast<int32_t>(static_cast<int64_t>(lo) + static_cast<int64_t>(std::floor(product)));
}

void Randomizer::randDescending(int32_t count, int32_t* out) {
    if (count <= 0) return;
    if (seed_ < 0 || count < 8) {
        // A negative seed stays negative (and floors differently); short runs gain nothing.
        for (int32_t k = 0; k < count; ++k) out[k] = rand(0, count - 1 - k);
        return;
    }
    // Four seeds in a row, each moved on four steps at a time, so that no
    // draw waits for the one before it. With a seed in [0, modulus) the
    // product below is never negative, so truncation is rand's floor.
    constexpr uint64_t m = Modulus;
    constexpr uint64_t a1 = Multiplier, c1 = Increment;
    constexpr uint64_t a2 = a1 * a1 % m, c2 = (c1 * a1 + c1) % m;
    constexpr uint64_t a4 = a2 * a2 % m, c4 = (c2 * a2 + c2) % m;
    advance();
    uint64_t s0 = static_cast<uint64_t>(seed_);
    uint64_t s1 = (s0 * a1 + c1) % m;
    uint64_t s2 = (s1 * a1 + c1) % m;
    uint64_t s3 = (s2 * a1 + c1) % m;
    auto draw = [](uint64_t s, int32_t width) {
        return static_cast<int32_t>(Unit(static_cast<int64_t>(s)) * static_cast<float>(width));
    };
    int32_t k = 0;
    uint64_t last = s0;
    for (; k + 4 <= count; k += 4) {
        out[k] = draw(s0, count - k);
        out[k + 1] = draw(s1, count - k - 1);
        out[k + 2] = draw(s2, count - k - 2);
        out[k + 3] = draw(s3, count - k - 3);
        last = s3;
        s0 = (s0 * a4 + c4) % m;
        s1 = (s1 * a4 + c4) % m;
        s2 = (s2 * a4 + c4) % m;
        s3 = (s3 * a4 + c4) % m;
    }
    // The seeds in hand are the next ones in order.
    const uint64_t next[3] = {s0, s1, s2};
    for (int32_t t = 0; k < count; ++k, ++t) {
        out[k] = draw(next[t], count - k);
        last = next[t];
    }
    seed_ = static_cast<int64_t>(last);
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
