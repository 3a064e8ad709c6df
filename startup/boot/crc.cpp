/*
 * Computes 32-bit and 64-bit reflected checksums over bytes or text, for a default or a given
 * polynomial. Text is first reduced to one byte per character, then takes the byte path. With the
 * default polynomial the 32-bit sum goes through zlib and the 64-bit one through Lanes and Slices;
 * another polynomial builds a table on each call and runs byte by byte. CalculateHash returns the
 * bare register, while the Compute overloads return its complement, so the two differ for the same
 * input.
 */
#include "startup/boot/crc.h"

#include <bit>
#include <cstring>
#include <string>
#include <zlib.h>
#include <vector>

namespace {

// Text as the checksum sees it: one byte per UTF-8 code point, '?' for non-ASCII.
std::vector<uint8_t> AsciiBytes(std::string_view text) {
    // The output is never longer than the input, so one reservation is enough.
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
        // Starting at 1 guarantees progress even on a stray byte. A sequence cut short ends at the
        // first byte that doesn't continue it: E2 82 followed by 'a' gives one '?' and then 'a'.
        size_t j = 1;
        while (j < len && i + j < text.size() && (static_cast<uint8_t>(text[i + j]) & 0xC0) == 0x80) ++j;
        // The ASCII encoder replaces a whole character, a surrogate pair included, by one '?'.
        out.push_back('?');
        i += j;
    }
    return out;
}

// Entry i is what byte i leaves in the register after eight shifts to the right. For i = 128 the
// set bit reaches the bottom after seven shifts and the eighth brings in the polynomial, so entry
// 128 is the polynomial itself.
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

// The end is clamped to the data, and an empty range, or a start at or past the end, returns the
// seed unchanged. The result is not complemented.
template <class T, class Table>
T Run(const Table& table, T seed, std::span<const uint8_t> bytes, size_t start, size_t end) {
    T reg = seed;
    if (end > bytes.size()) end = bytes.size();
    for (size_t i = start; i < end; ++i) reg = table[(reg ^ bytes[i]) & 0xFF] ^ (reg >> 8);
    return reg;
}

// The same register eight bytes at a time: slice k holds the effect of a
// byte followed by k zero bytes, so the result equals the byte-wise update.
template <class T, class Table>
struct Slices {
    std::array<Table, 8> t{};
    explicit Slices(const Table& base) {
        t[0] = base;
        // Each slice is the one before it pushed through one more zero byte, so they have to be
        // filled in rising order.
        for (int k = 1; k < 8; ++k)
            for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ base[t[k - 1][i] & 0xFF];
    }
    // Eight bytes, first byte lowest, in one load.
    static uint64_t Word(const uint8_t* p) {
        // memcpy allows any alignment of the input; the swap on big-endian machines keeps the
        // first byte in the low bits, as Step expects.
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        return w;
    }
    // The first byte still has seven behind it and so uses slice 7, the last one slice 0. The
    // eight bytes use up the whole register, so no shifted remainder is added.
    T Step(T reg, uint64_t w) const {
        const uint64_t x = w ^ static_cast<uint64_t>(reg);
        return static_cast<T>(t[7][x & 0xFF] ^ t[6][(x >> 8) & 0xFF] ^ t[5][(x >> 16) & 0xFF] ^
                              t[4][(x >> 24) & 0xFF] ^ t[3][(x >> 32) & 0xFF] ^ t[2][(x >> 40) & 0xFF] ^
                              t[1][(x >> 48) & 0xFF] ^ t[0][x >> 56]);
    }
    T Run(T reg, const uint8_t* p, size_t n) const {
        for (; n >= 8; p += 8, n -= 8) reg = Step(reg, Word(p));
        for (; n; --n, ++p) reg = t[0][(reg ^ *p) & 0xFF] ^ (reg >> 8);
        return reg;
    }
};

// Multiplication modulo the reflected 64-bit polynomial (bit 63 is x^0).
uint64_t MulModP(uint64_t a, uint64_t b, uint64_t poly) {
    // Walks a from x^0 at the top bit downwards while b is multiplied by x at each step. With a =
    // 1 << 63 the result is b unchanged.
    uint64_t prod = 0;
    for (uint64_t m = uint64_t{1} << 63; m; m >>= 1) {
        if (a & m) prod ^= b;
        b = (b & 1) ? (b >> 1) ^ poly : b >> 1;
    }
    return prod;
}

// The register is linear in its input, so four independent lanes over four
// equal runs of the buffer join into the one-pass register: shifting a
// lane's register over the bytes after it is a multiplication by x^(8n).
struct Lanes {
    static constexpr size_t Count = 4;
    static constexpr size_t MinBytes = 512;
    // Held by reference, so the slices must outlive this object.
    const Slices<uint64_t, CRC64::Table>& s;
    uint64_t poly;
    std::array<uint64_t, 64> pow2{};  // x^(2^k)
    Lanes(const Slices<uint64_t, CRC64::Table>& slices, uint64_t polynomial) : s(slices), poly(polynomial) {
        // Bit 62 is x itself; each further entry is the square of the previous one.
        pow2[0] = uint64_t{1} << 62;
        for (size_t k = 1; k < pow2.size(); ++k) pow2[k] = MulModP(pow2[k - 1], pow2[k - 1], poly);
    }
    // Builds x^(8 * bytes) from the set bits of the count: 248 bytes are 1984 bits, which has five
    // bits set and takes five products.
    uint64_t Shift(uint64_t reg, size_t bytes) const {
        uint64_t op = uint64_t{1} << 63;
        size_t bits = bytes * 8;
        for (size_t k = 0; bits; bits >>= 1, ++k)
            if (bits & 1) op = MulModP(pow2[k % 64], op, poly);
        return MulModP(op, reg, poly);
    }
    uint64_t Run(uint64_t reg, const uint8_t* p, size_t n) const {
        if (n < MinBytes) return s.Run(reg, p, n);
        // Lanes are rounded down to whole words: 1000 bytes give lanes of 248, and the 8 bytes
        // left over are run after the join.
        const size_t lane = n / Count & ~size_t{7};
        static_assert(Count == 4);
        // Only the first lane carries the incoming register. The others start from zero, or the
        // seed would be counted more than once.
        uint64_t r0 = reg, r1 = 0, r2 = 0, r3 = 0;
        const uint8_t* p1 = p + lane;
        const uint8_t* p2 = p1 + lane;
        const uint8_t* p3 = p2 + lane;
        for (size_t i = 0; i < lane; i += 8) {
            r0 = s.Step(r0, s.Word(p + i));
            r1 = s.Step(r1, s.Word(p1 + i));
            r2 = s.Step(r2, s.Word(p2 + i));
            r3 = s.Step(r3, s.Word(p3 + i));
        }
        // All lanes are equally long, so one factor serves all three joins; each moves the sum so
        // far past the next lane and adds that lane's register.
        const uint64_t shift = Shift(uint64_t{1} << 63, lane);
        uint64_t out = r0;
        for (uint64_t next : {r1, r2, r3}) out = MulModP(shift, out, poly) ^ next;
        return s.Run(out, p + Count * lane, n - Count * lane);
    }
};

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
// The zip polynomial is zlib's crc32, whose value is the complemented register.
uint32_t CRC32::Compute(uint32_t seed, std::span<const uint8_t> bytes) {
    // zlib takes and returns complemented values, so the seed is inverted on the way in and the
    // result needs no inversion. Empty input gives ~seed.
    uLong crc = ~seed & 0xFFFFFFFFu;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0) {
        // zlib's length type is narrower than size_t on 64-bit platforms, so large buffers go in
        // pieces of at most 2^30 bytes, each continuing from the last value.
        const uInt chunk = n > (1u << 30) ? (1u << 30) : static_cast<uInt>(n);
        crc = crc32(crc, p, chunk);
        p += chunk;
        n -= chunk;
    }
    return static_cast<uint32_t>(crc);
}
// Both branches return the complemented register, so the choice of path doesn't show in the
// result.
uint32_t CRC32::Compute(uint32_t polynomial, uint32_t seed, std::span<const uint8_t> bytes) {
    if (polynomial == DefaultPolynomial) return Compute(seed, bytes);
    Table t = InitializeTable(polynomial);
    return ~CalculateHash(t, seed, bytes, 0, bytes.size());
}

// Highest byte first on any machine: 0x12345678 becomes 12 34 56 78.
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
    // The order of these two statics matters, as lanes keeps a reference to slices. Both are built
    // on the first call and then reused.
    static const Slices<uint64_t, Table> slices(defaultTable());
    static const Lanes lanes(slices, DefaultPolynomial);
    return ~lanes.Run(seed, bytes.data(), bytes.size());
}
uint64_t CRC64::Compute(uint64_t polynomial, uint64_t seed, std::span<const uint8_t> bytes) {
    if (polynomial == DefaultPolynomial) return Compute(seed, bytes);
    Table t = InitializeTable(polynomial);
    return ~CalculateHash(t, seed, bytes, 0, bytes.size());
}
