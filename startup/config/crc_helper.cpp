/*
 * Computes two checksums by table lookup, one step per input byte. The tables are built once on
 * first use and shared by all calls; the text overloads only reinterpret their characters as
 * bytes. Empty input returns the starting value, all bits set.
 */
#include "startup/config/crc_helper.h"

#include <array>

namespace {

struct Tables {
    std::array<uint32_t, 256> crc32Table{};
    std::array<uint8_t, 256> crc16High{};
    std::array<uint8_t, 256> crc16Low{};
    Tables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i << 24;
            // Table entry 1 shows the steps: seven shifts bring its bit to the top, the eighth
            // drops it and leaves 0x04C11DB7.
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            crc32Table[i] = c;
            // The byte-table method of the reflected polynomial 0xA001: the
            // register after one byte i from zero, split into its bytes.
            uint16_t r = static_cast<uint16_t>(i);
            for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
            crc16High[i] = static_cast<uint8_t>(r & 0xFF);
            crc16Low[i] = static_cast<uint8_t>(r >> 8);
        }
    }
};

const Tables& T() {
    static const Tables t;
    return t;
}

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

uint32_t CrcHelper::GetCRC32(std::span<const uint8_t> bytes) {
    const auto& t = T().crc32Table;
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) crc = t[((crc >> 24) ^ b) & 0xFF] ^ (crc << 8);
    return crc;
}

uint32_t CrcHelper::GetCRC32(std::string_view text) { return GetCRC32(Bytes(text)); }

uint16_t CrcHelper::GetCRC16(std::span<const uint8_t> bytes) {
    const auto& t = T();
    uint8_t hi = 0xFF, lo = 0xFF;
    for (uint8_t b : bytes) {
        // hi holds the register's low byte, hence the swapped result. A single zero byte looks up
        // entry 0xFF, 0x40 in both tables, and gives 0xBF40.
        uint8_t i = hi ^ b;
        hi = lo ^ t.crc16High[i];
        lo = t.crc16Low[i];
    }
    return static_cast<uint16_t>(hi * 256 + lo);
}

uint16_t CrcHelper::GetCRC16(std::string_view text) { return GetCRC16(Bytes(text)); }
