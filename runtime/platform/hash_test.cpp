#include "runtime/platform/hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>


namespace {
namespace hash_test {

// Golden values computed with an independent implementation of the same
// arithmetic; saved data and content keys depend on them.
struct HashCase {
    const char* text;
    int32_t bkdr;
    uint64_t stringHash;
};

const HashCase kCases[] = {
    {"", 0, 0x842e7c7c99e4d47fULL},
    {"a", 97, 0xc0f295f44736025aULL},
    {"ab", 12805, 0x8d2988b51a6aea4eULL},
    {"abc", 1677554, 0x9c996865a7fd4928ULL},
    {"abcd", 219759674, 0xe0987c8feeb779e6ULL},
    {"abcde", -1276253677, 0xd019869af86da26aULL},
    {"hello world", 1310283332, 0x076687b2ac728269ULL},
    {"12345678", -660040652, 0xb62333ce52b973d6ULL},
    {"123456789abc", -2095792919, 0xab5a4406cc852c55ULL},
    {"\xE4\xB8\xAD\xE6\x96\x87\xE9\x94\xAE", 346886104, 0x58063c3550fcac1fULL},  // three CJK characters
    {"\xF0\x9F\x98\x80x", 957426589, 0xbbb95df2a9dad1bdULL},                     // surrogate pair + x
};

TEST(Hash, GoldenValues) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Core::Hash::BKDRHash(c.text), c.bkdr);
        EXPECT_EQ(Core::Hash::StringToHashValue(c.text), c.stringHash);
    }
    EXPECT_EQ(Core::Hash::MakeHashValue("abcde", 0), 0xa76dc5380dd64fb8ULL);
    EXPECT_EQ(Core::Hash::MakeHashValue("", 0), 0u);
    EXPECT_EQ(Core::Hash::MakeHashValue(std::string("\x01\x02\x03"), 7), 0xbbf67730920c43a1ULL);
}

TEST(Hash, TailMixesFirstBytesOfKey) {
    // Five bytes: the fifth is never mixed in, the first is mixed twice.
    EXPECT_EQ(Core::Hash::MakeHashValue("abcde", 1), Core::Hash::MakeHashValue("abcdz", 1));
    EXPECT_NE(Core::Hash::MakeHashValue("abcde", 1), Core::Hash::MakeHashValue("zbcde", 1));
    // Thirteen bytes: the last byte is lost the same way.
    EXPECT_EQ(Core::Hash::StringToHashValue("0123456789abX"), Core::Hash::StringToHashValue("0123456789abY"));
}

TEST(Hash, BkdrUsesUtf16CodeUnits) {
    EXPECT_EQ(Core::Hash::BKDRHash(u"ab"), Core::Hash::BKDRHash("ab"));
    EXPECT_EQ(Core::Hash::BKDRHash(u"\U0001F600x"), 957426589);
}

TEST(Hash, NewLocalIdsDiffer) {
    std::set<uint64_t> ids;
    for (int i = 0; i < 1000; ++i) ids.insert(Core::Hash::GetNewLocalId());
    EXPECT_EQ(ids.size(), 1000u);
}

}  // namespace hash_test
}  // namespace
