#pragma once
// CRC-32/MPEG-2 (most significant bit first, no final XOR) and CRC-16/MODBUS
// with its two bytes swapped, of bytes or of a text's UTF-8 bytes. The mail
// templates use the 32-bit one on text.

#include <cstdint>
#include <span>
#include <string_view>

class CrcHelper {
public:
    static uint32_t GetCRC32(std::span<const uint8_t> bytes);
    static uint32_t GetCRC32(std::string_view text);
    static uint16_t GetCRC16(std::span<const uint8_t> bytes);
    static uint16_t GetCRC16(std::string_view text);
};
