// Check values of the two reflected CRCs and of the helper's MSB-first
// CRC-32 and swapped CRC-16.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "startup/boot/crc.h"
#include "startup/config/crc_helper.h"

namespace {
namespace crc_test {

std::vector<uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Crc, CheckValues) {
    EXPECT_EQ(CRC32::Compute(std::string_view("abc")), 0x352441C2u);
    EXPECT_EQ(CRC32::Compute(std::string_view("")), 0u);
    EXPECT_EQ(CRC32::Compute(std::string_view("123456789")), 0xCBF43926u);
    EXPECT_EQ(CRC64::Compute(std::string_view("abc")), 0xA776C44FFFFFFFFFull);
    EXPECT_EQ(CRC64::Compute(std::string_view("123456789")), 0xB95A56C775A41001ull);
    EXPECT_EQ(CRC64::Compute(std::string_view("")), 0xFFFFFFFFFFFFFFFFull);

    EXPECT_EQ(CrcHelper::GetCRC32(std::string_view("123456789")), 0x0376E6E7u);
    EXPECT_EQ(CrcHelper::GetCRC32(std::string_view("abc")), 0x9B73448Cu);
    EXPECT_EQ(CrcHelper::GetCRC32(std::string_view("")), 0xFFFFFFFFu);
    EXPECT_EQ(CrcHelper::GetCRC16(std::string_view("123456789")), 0x374B);
    EXPECT_EQ(CrcHelper::GetCRC16(std::string_view("abc")), 0x4957);
    EXPECT_EQ(CrcHelper::GetCRC16(std::string_view("")), 0xFFFF);
}

TEST(Crc, TextCountsNonAsciiAsQuestionMarkAndSeedsAgree) {
    EXPECT_EQ(CRC32::Compute(std::string_view("a\xC3\xA9z")), CRC32::Compute(B("a?z")));
    EXPECT_EQ(CRC64::Compute(std::string_view("\xE4\xB8\xAD\xF0\x9F\x98\x80")), CRC64::Compute(B("??")));
    EXPECT_EQ(CRC32::Compute(std::string_view("hello")), CRC32::Compute(B("hello")));
    EXPECT_EQ(CRC32::Compute(0xFFFFFFFFu, B("hello")), CRC32::Compute(B("hello")));
    EXPECT_EQ(CRC64::Compute(uint64_t{0}, B("hello")), CRC64::Compute(B("hello")));
    // Another polynomial builds its own table: CRC-32C of "123456789".
    EXPECT_EQ(CRC32::Compute(0x82F63B78u, 0xFFFFFFFFu, B("123456789")), 0xE3069283u);
    auto be = CRC32::UInt32ToBigEndianBytes(0x352441C2u);
    EXPECT_EQ(std::vector<uint8_t>(be.begin(), be.end()), (std::vector<uint8_t>{0x35, 0x24, 0x41, 0xC2}));
    // CalculateHash over a range leaves the complement to Compute.
    auto bytes = B("xxabcxx");
    EXPECT_EQ(~CRC32::CalculateHash(CRC32::InitializeTable(CRC32::DefaultPolynomial), 0xFFFFFFFFu, bytes, 2, 5),
              0x352441C2u);
}

}  // namespace crc_test
}  // namespace

namespace {
namespace crc_test {
// The eight-byte path must agree with the byte-wise register at every length.
TEST(Crc, LargeInputsAgreeWithTheBytewiseRegister) {
    std::vector<uint8_t> data(100003);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
    for (size_t n : {size_t{16384}, size_t{16391}, size_t{65536}, data.size()}) {
        std::span<const uint8_t> s(data.data(), n);
        auto t64 = CRC64::InitializeTable(CRC64::DefaultPolynomial);
        EXPECT_EQ(CRC64::Compute(uint64_t{0x1234}, s), ~CRC64::CalculateHash(t64, 0x1234, s, 0, n)) << n;
        auto t32 = CRC32::InitializeTable(CRC32::DefaultPolynomial);
        EXPECT_EQ(CRC32::Compute(0x89ABCDEFu, s), ~CRC32::CalculateHash(t32, 0x89ABCDEFu, s, 0, n)) << n;
    }
}
}  // namespace crc_test
}  // namespace

namespace {
namespace crc_test {
// One bit at a time, straight from the polynomial: the reference the table
// and lane paths must match at every length and seed.
uint64_t BitwiseCrc64(uint64_t reg, const std::vector<uint8_t>& bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        reg ^= bytes[i];
        for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ CRC64::DefaultPolynomial : reg >> 1;
    }
    return ~reg;
}

TEST(Crc, Crc64MatchesTheBitwiseFormAtEveryLengthUpTo4096) {
    std::mt19937_64 rng(7);
    std::vector<uint8_t> data(4096);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    for (size_t n = 0; n <= data.size(); ++n) {
        const uint64_t seed = n % 3 == 0 ? 0 : rng();
        std::span<const uint8_t> s(data.data(), n);
        ASSERT_EQ(CRC64::Compute(seed, s), BitwiseCrc64(seed, data, n)) << n;
    }
}
}  // namespace crc_test
}  // namespace
