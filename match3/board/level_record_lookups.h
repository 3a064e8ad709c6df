#pragma once
// What item kinds read of the running level's record at a cell.

#include <cstdint>

namespace Core {

struct RandEffectWeights {
    int32_t four = 0, lineCol = 0, lineRow = 0, bomb = 0, five = 0, total = 0;
};

class RandEffectSource {
public:
    // The cell's random-effect record, or the shared default record.
    static RandEffectWeights Weights(int32_t row, int32_t col);
};

class IronChainSource {
public:
    // The id (chain bits) of the cell's iron-chain entry, 0 without one.
    static int32_t ChainBits(int32_t row, int32_t col);
};

}  // namespace Core
