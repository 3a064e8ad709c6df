#include "runtime/core/xor_encryption.h"

#include <cstring>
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
    // The key table twice over, so that 256 key bytes from any start lie
    // side by side and the loop below runs over plain arrays (vectorised).
    static const std::array<uint8_t, 512> doubled = [] {
        std::array<uint8_t, 512> d{};
        for (size_t i = 0; i < 512; ++i) d[i] = funnyShifts()[i & 255];
        return d;
    }();
    // The remainder of the signed sum, taken into 0..255.
    int64_t k64 = keyOffset % 256;
    if (k64 < 0) k64 += 256;
    const uint8_t* __restrict window = doubled.data() + k64;
    uint8_t* __restrict p = buffer.data() + offset;
    size_t left = static_cast<size_t>(len);
    while (left >= 256) {
        // Sixteen bytes at a time; the copies compile to plain vector loads and stores.
        using Block = uint8_t __attribute__((vector_size(16)));
        for (size_t i = 0; i < 256; i += 16) {
            Block a, b;
            std::memcpy(&a, p + i, 16);
            std::memcpy(&b, window + i, 16);
            a ^= b;
            std::memcpy(p + i, &a, 16);
        }
        p += 256;
        left -= 256;
    }
    for (size_t i = 0; i < left; ++i) p[i] ^= window[i];
}

}  // namespace Core
