#pragma once
// Table-driven, bit-reflected CRC-32 (zip's) and CRC-64 (the ISO 3309
// polynomial, start value 0, final complement). The bundle loader names
// bundles by the CRC-32 of their path; the home world derives instance ids
// from the CRC-64 of a small record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class CRC32 {
public:
    static constexpr uint32_t DefaultPolynomial = 0xEDB88320u;
    static constexpr uint32_t DefaultSeed = 0xFFFFFFFFu;
    using Table = std::array<uint32_t, 256>;

    // ASCII bytes of the text; a character outside ASCII counts as '?'.
    static uint32_t Compute(std::string_view text);
    static uint32_t Compute(std::span<const uint8_t> bytes);
    static uint32_t Compute(uint32_t seed, std::span<const uint8_t> bytes);
    static uint32_t Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> bytes);
    static std::array<uint8_t, 4> UInt32ToBigEndianBytes(uint32_t value);

    // The shared table for the default polynomial, a new one otherwise.
    static Table InitializeTable(uint32_t polynomial);
    // The register over bytes [start, end), without the final complement.
    static uint32_t CalculateHash(const Table& table, uint32_t seed, std::span<const uint8_t> bytes, size_t start,
                                  size_t end);

private:
    static const Table& defaultTable();
};

class CRC64 {
public:
    static constexpr uint64_t DefaultPolynomial = 0xD800000000000000ull;
    static constexpr uint64_t DefaultSeed = 0;
    using Table = std::array<uint64_t, 256>;

    static uint64_t Compute(std::string_view text);
    static uint64_t Compute(std::span<const uint8_t> bytes);
    static uint64_t Compute(uint64_t seed, std::span<const uint8_t> bytes);
    static uint64_t Compute(uint64_t polynomial, uint64_t seed, std::span<const uint8_t> bytes);

    static Table InitializeTable(uint64_t polynomial);
    static uint64_t CalculateHash(const Table& table, uint64_t seed, std::span<const uint8_t> bytes, size_t start,
                                  size_t end);

private:
    static const Table& defaultTable();
};
