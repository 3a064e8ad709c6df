// The readers' flat index: growth keeps every entry, the first value of a key
// stays, and keys that share their home slot are all found.

#include <gtest/gtest.h>

#include <climits>

#include "tables/key_index.h"

namespace tables {
namespace {
namespace key_index_test {

TEST(KeyIndex, GrowsKeepingEveryEntryAndTheFirstValueOfAKey) {
    KeyIndex<int32_t, int32_t> index;
    EXPECT_EQ(index.Find(0), nullptr);
    // No reservation: the index grows many times; keys spaced by a power of
    // two collide in their home slots.
    for (int32_t i = 0; i < 3000; ++i) EXPECT_TRUE(index.TryAdd(i * 4096 - 6000000, i));
    EXPECT_TRUE(index.TryAdd(INT32_MIN, -1));
    EXPECT_TRUE(index.TryAdd(INT32_MAX, -2));
    EXPECT_FALSE(index.TryAdd(4096 - 6000000, 999));
    EXPECT_EQ(index.size(), 3002u);
    for (int32_t i = 0; i < 3000; ++i) {
        const int32_t* v = index.Find(i * 4096 - 6000000);
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(*v, i);
    }
    EXPECT_EQ(*index.Find(INT32_MIN), -1);
    EXPECT_EQ(*index.Find(INT32_MAX), -2);
    EXPECT_EQ(index.Find(1), nullptr);
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.Find(INT32_MIN), nullptr);
    index.Reserve(10);
    EXPECT_TRUE(index.TryAdd(7, 7));
    EXPECT_EQ(*index.Find(7), 7);
}

}  // namespace key_index_test
}  // namespace
}  // namespace tables
