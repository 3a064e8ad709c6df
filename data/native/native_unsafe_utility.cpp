#include "data/native/native_unsafe_utility.h"

#include <cmath>
#include <stdexcept>

namespace NativeUtility {

const std::array<int32_t, 72> NativeUnsafeUtility::primes = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,     163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631,  130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

int32_t NativeUnsafeUtility::CeilPow2(int32_t i) {
    uint32_t v = static_cast<uint32_t>(i) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int32_t>(v + 1u);
}

bool NativeUnsafeUtility::IsPrime(int32_t candidate) {
    if ((candidate & 1) == 0) return candidate == 2;
    int32_t limit = static_cast<int32_t>(std::sqrt(static_cast<double>(candidate)));
    for (int32_t d = 3; d <= limit; d += 2) {
        if (candidate % d == 0) return false;
    }
    return true;
}

int32_t NativeUnsafeUtility::GetPrime(int32_t min) {
    if (min < 0) throw std::invalid_argument("Arg_HTCapacityOverflow");
    for (int32_t p : primes) {
        if (p >= min) return p;
    }
    for (int64_t n = min | 1; n < INT32_MAX; n += 2) {
        int32_t c = static_cast<int32_t>(n);
        if (IsPrime(c) && (c - 1) % HashPrime != 0) return c;
    }
    return min;
}

int32_t NativeUnsafeUtility::ExpandPrime(int32_t oldSize) {
    int32_t newSize = static_cast<int32_t>(static_cast<uint32_t>(oldSize) * 2u);
    if (static_cast<uint32_t>(newSize) > static_cast<uint32_t>(MaxPrimeArrayLength) && MaxPrimeArrayLength > oldSize) {
        return MaxPrimeArrayLength;
    }
    return GetPrime(newSize);
}

}  // namespace NativeUtility
