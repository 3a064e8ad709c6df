#pragma once
// The level's seeded generator. Every board decision draws from it in a fixed
// order, so a level replays exactly from its seed.

#include <cstdint>
#include <utility>
#include <vector>

namespace Core {

class Randomizer {
public:
    static constexpr int64_t Multiplier = 9301;
    static constexpr int64_t Increment = 49297;
    static constexpr int64_t Modulus = 233280;

    // The stored seed is the absolute value, taken in 64 bits so that the most
    // negative 32-bit seed stays positive instead of overflowing.
    explicit Randomizer(int32_t seed = 0);

    // Advances and returns seed / 233280 in single precision, in [0, 1).
    float rnd();
    // Advances and returns a value in the closed range between the bounds,
    // which may come in either order.
    int32_t rand(int32_t min, int32_t max);
    // The next count draws at once: out[k] is what rand(0, count - 1 - k)
    // would give as the k-th of count such calls, and the generator ends
    // where those calls leave it.
    void randDescending(int32_t count, int32_t* out);

    // n draws over the whole list, from the last position to the first. This
    // is not Fisher-Yates on purpose: replays depend on this exact procedure.
    template <class T>
    void shuffle(std::vector<T>& list) {
        const int32_t n = static_cast<int32_t>(list.size());
        for (int32_t i = n - 1; i >= 0; --i) {
            int32_t j = rand(0, n - 1);
            T tmp = std::move(list[j]);
            list[j] = std::move(list[i]);
            list[i] = std::move(tmp);
        }
    }

    // Advances the generator by k draws at once (the affine step composed k
    // times), leaving it exactly where k draws would.
    void skip(uint64_t k);

    int64_t seed() const { return seed_; }
    void setSeed(int64_t s) { seed_ = s; }

    // A seed as the value rnd returns for it: seed / 233280 in single precision.
    static float Unit(int64_t seed) {
        // The double product rounds to the same float as seed / 233280 in
        // single precision for every seed the generator holds, and costs no
        // division.
        return static_cast<float>(static_cast<double>(seed) * (1.0 / static_cast<double>(Modulus)));
    }

private:
    void advance();
    int64_t seed_;
};

}  // namespace Core
