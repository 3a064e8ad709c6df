#include "startup/boot/crc.h"

#include <string>
#include <vector>

namespace {

// Text as the checksum sees it: one byte per UTF-8 code point, '?' for non-ASCII.
std::vector<uint8_t> AsciiBytes(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // Skip the continuation bytes of one code point; a stray byte counts alone.
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        size_t j = 1;
        while (j < len && i + j < text.size() && (static_cast<uint8_t>(text[i + j]) & 0xC0) == 0x80) ++j;
        // The ASCII encoder replaces a whole character, a surrogate pair included, by one '?'.
        out.push_back('?');
        i += j;
    }
    return out;
}

template <class T, class Table>
Table MakeTable(T polynomial) {
    Table t{};
    for (unsigned i = 0; i < 256; ++i) {
        T v = i;
        for (int k = 0; k < 8; ++k) v = (v & 1) ? (v >> 1) ^ polynomial : v >> 1;
        t[i] = v;
    }
    return t;
}

template <class T, class Table>
T Run(const Table& table, T seed, std::span<const uint8_t> bytes, size_t start, size_t end) {
    T reg = seed;
    if (end > bytes.size()) end = bytes.size();
    for (size_t i = start; i < end; ++i) reg = table[(reg ^ bytes[i]) & 0xFF] ^ (reg >> 8);
    return reg;
}

}  // namespace

const CRC32::Table& CRC32::defaultTable() {
    static const Table t = MakeTable<uint32_t, Table>(DefaultPolynomial);
    return t;
}

CRC32::Table CRC32::InitializeTable(uint32_t polynomial) {
    return polynomial == DefaultPolynomial ? defaultTable() : MakeTable<uint32_t, Table>(polynomial);
}

uint32_t CRC32::CalculateHash(const Table& table, uint32_t seed, std::span<const uint8_t> bytes, size_t start,
                              size_t end) {
    return Run<uint32_t>(table, seed, bytes, start, end);
}

uint32_t CRC32::Compute(std::string_view text) { return Compute(AsciiBytes(text)); }
uint32_t CRC32::Compute(std::span<const uint8_t> bytes) { return Compute(DefaultSeed, bytes); }
uint32_t CRC32::Compute(uint32_t seed, std::span<const uint8_t> bytes) {
    return ~CalculateHash(defaultTable(), seed, bytes, 0, bytes.size());
}
uint32_t CRC32::Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> bytes) {
    if (polynomial == DefaultPolynomial) return Compute(seed, bytes);
    Table t = InitializeTable(polynomial);
    return ~CalculateHash(t, seed, bytes, 0, bytes.size());
}

std::array<uint8_t, 4> CRC32::UInt32ToBigEndianBytes(uint32_t value) {
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

const CRC64::Table& CRC64::defaultTable() {
    static const Table t = MakeTable<uint64_t, Table>(DefaultPolynomial);
    return t;
}

CRC64::Table CRC64::InitializeTable(uint64_t polynomial) {
    return polynomial == DefaultPolynomial ? defaultTable() : MakeTable<uint64_t, Table>(polynomial);
}

uint64_t CRC64::CalculateHash(const Table& table, uint64_t seed, std::span<const uint8_t> bytes, size_t start,
                              size_t end) {
    return Run<uint64_t>(table, seed, bytes, start, end);
}

uint64_t CRC64::Compute(std::string_view text) { return Compute(AsciiBytes(text)); }
uint64_t CRC64::Compute(std::span<const uint8_t> bytes) { return Compute(DefaultSeed, bytes); }
uint64_t CRC64::Compute(uint64_t seed, std::span<const uint8_t> bytes) {
    return ~CalculateHash(defaultTable(), seed, bytes, 0, bytes.size());
}
uint64_t CRC64::Compute(uint64_t polynomial, uint64_t seed, std::span<const uint8_t> bytes) {
    if (polynomial == DefaultPolynomial) return Compute(seed, bytes);
    Table t = InitializeTable(polynomial);
    return ~CalculateHash(t, seed, bytes, 0, bytes.size());
}
