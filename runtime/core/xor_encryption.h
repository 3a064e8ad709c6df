#pragma once
// The byte scrambler of bundle files, the level recovery file and the save
// archive: each byte is XORed with a key byte chosen by its position, so
// scrambling and unscrambling are one operation. The key table is part of the
// stored formats: changing it makes every scrambled file unreadable.

#include <array>
#include <cstdint>
#include <span>

namespace Core {

class XOREncryption {
public:
    static const std::array<uint8_t, 256>& funnyShifts();
    // Scrambles or unscrambles `len` bytes from `offset` in place; byte
    // offset + i takes key byte (keyOffset + i) mod 256. A range outside the
    // buffer throws std::out_of_range; `len` below 1 changes nothing.
    static void Shift(std::span<uint8_t> buffer, int32_t offset, int32_t len, int64_t keyOffset);
};

}  // namespace Core
