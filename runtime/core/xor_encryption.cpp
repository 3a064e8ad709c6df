#include "runtime/core/xor_encryption.h"

#include <stdexcept>

namespace Core {

namespace {
// A fixed table: an xorshift sequence from a constant seed, made once.
std::array<uint8_t, 256> MakeTable() {
    std::array<uint8_t, 256> table{};
    uint32_t x = 0x9E3779B9u;
    for (auto& b : table) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
    }
    return table;
}
}  // namespace

const std::array<uint8_t, 256>& XOREncryption::funnyShifts() {
    static const std::array<uint8_t, 256> table = MakeTable();
    return table;
}

void XOREncryption::Shift(std::span<uint8_t> buffer, int32_t offset, int32_t len, int64_t keyOffset) {
    if (len < 1) return;
    if (offset < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(len) > buffer.size()) {
        throw std::out_of_range("XOREncryption.Shift: range outside the buffer");
    }
    const auto& key = funnyShifts();
    // The remainder of the signed sum, taken into 0..255.
    int64_t k = keyOffset % 256;
    if (k < 0) k += 256;
    for (int32_t i = 0; i < len; ++i) {
        buffer[static_cast<size_t>(offset + i)] ^= key[static_cast<size_t>(k)];
        k = (k + 1) & 255;
    }
}

}  // namespace Core
