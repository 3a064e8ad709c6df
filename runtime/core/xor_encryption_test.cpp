#include "runtime/core/xor_encryption.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

namespace Core {
namespace {
namespace xor_encryption_test {

std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), uint8_t{7});
    return v;
}

TEST(XOREncryption, TwiceGivesTheBytesBackAndPiecesMatchTheWhole) {
    const std::vector<uint8_t> plain = Bytes(1000);
    std::vector<uint8_t> whole = plain;
    XOREncryption::Shift(whole, 0, 1000, 0);
    EXPECT_NE(whole, plain);
    // Scrambling in pieces with the key offset following the position is the same.
    std::vector<uint8_t> pieces = plain;
    for (int32_t at = 0; at < 1000; at += 333) XOREncryption::Shift(pieces, at, std::min(333, 1000 - at), at);
    EXPECT_EQ(pieces, whole);
    XOREncryption::Shift(whole, 0, 1000, 0);
    EXPECT_EQ(whole, plain);
}

TEST(XOREncryption, KeyOffsetsWrapAndBadRangesThrow) {
    std::vector<uint8_t> a = Bytes(10), b = Bytes(10);
    XOREncryption::Shift(a, 0, 10, 0);
    XOREncryption::Shift(b, 0, 10, 256);
    EXPECT_EQ(a, b);
    std::vector<uint8_t> c = Bytes(10);
    XOREncryption::Shift(c, 0, 0, 0);
    XOREncryption::Shift(c, 3, -1, 0);
    EXPECT_EQ(c, Bytes(10));
    EXPECT_THROW(XOREncryption::Shift(c, 5, 6, 0), std::out_of_range);
    EXPECT_THROW(XOREncryption::Shift(c, -1, 2, 0), std::out_of_range);
}

}  // namespace xor_encryption_test
}  // namespace
}  // namespace Core
