#include "match3/bus/stable_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Core {
namespace {
namespace stable_list_test {

constexpr int32_t kFirst = StableList<int>::FirstSegment;

// Every entry below the size reads back, the size itself is refused, and
// the entries keep their addresses while the list grows.
void ExpectEntries(const StableList<int>& list, int32_t n) {
    ASSERT_EQ(list.size(), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(list[i], i * 3) << i;
        EXPECT_EQ(list.At(i, [](int32_t) { throw std::logic_error("refused"); }), i * 3) << i;
    }
    EXPECT_THROW(list[n], std::out_of_range);
    EXPECT_THROW(list[-1], std::out_of_range);
    EXPECT_THROW(list.At(n, [](int32_t) { throw std::logic_error("refused"); }), std::logic_error);
}

TEST(StableList, GrowsAndShrinksAcrossItsSegmentsWithEveryIndexChecked) {
    StableList<int> list;
    ExpectEntries(list, 0);
    const int32_t peak = kFirst * 4 + 5;
    const int* first = nullptr;
    const int* later = nullptr;
    for (int32_t i = 0; i < peak; ++i) {
        list.push_back(i * 3);
        if (i == 0) first = &list[0];
        if (i == kFirst) later = &list[kFirst];
        if (i == kFirst - 2 || i == kFirst - 1 || i == kFirst || i == 2 * kFirst) ExpectEntries(list, i + 1);
    }
    ExpectEntries(list, peak);
    EXPECT_EQ(first, &list[0]);
    EXPECT_EQ(later, &list[kFirst]);
    // Back below the first segment's end, then up again over the same slots.
    while (list.size() > kFirst - 3) list.pop_back();
    ExpectEntries(list, kFirst - 3);
    for (int32_t i = kFirst - 3; i < kFirst + 2; ++i) list.push_back(i * 3);
    ExpectEntries(list, kFirst + 2);
    list.clear();
    ExpectEntries(list, 0);
}

}  // namespace stable_list_test
}  // namespace
}  // namespace Core
