#include "match3/core/small_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Core {
namespace {
namespace small_vector_test {

using Small = SmallVector<int32_t, 3>;

std::vector<int32_t> Values(const Small& v) { return {v.begin(), v.end()}; }

// Inline, at the edge and on the heap: the values, their order and the copies
// must not depend on where they live.
TEST(SmallVector, KeepsOrderInlineAndOnTheHeap) {
    for (int32_t n : {0, 1, 3, 4, 7, 20}) {
        Small v;
        std::vector<int32_t> model;
        for (int32_t i = 0; i < n; ++i) {
            v.push_back(i * 10);
            model.push_back(i * 10);
        }
        EXPECT_EQ(Values(v), model) << n;
        EXPECT_GE(v.capacity(), v.size()) << n;

        Small copy(v);
        Small assigned;
        assigned.push_back(99);
        assigned = v;
        EXPECT_EQ(Values(copy), model) << n;
        EXPECT_EQ(Values(assigned), model) << n;

        Small moved(std::move(copy));
        EXPECT_EQ(Values(moved), model) << n;
        EXPECT_TRUE(copy.empty()) << n;
        copy.push_back(5);  // a moved-from list is usable again
        EXPECT_EQ(Values(copy), std::vector<int32_t>{5}) << n;

        Small target;
        for (int32_t i = 0; i < 5; ++i) target.push_back(-i);
        target = std::move(moved);
        EXPECT_EQ(Values(target), model) << n;

        if (n > 0) {
            target.pop_back();
            model.pop_back();
            EXPECT_EQ(Values(target), model) << n;
        }
        const size_t capacity = target.capacity();
        target.clear();
        EXPECT_TRUE(target.empty());
        EXPECT_EQ(target.capacity(), capacity);
    }
}

// Pushing one of its own values when full: the value is read before the move.
TEST(SmallVector, PushesItsOwnValueWhileGrowing) {
    Small v;
    for (int32_t i = 1; i <= 3; ++i) v.push_back(i);
    v.push_back(v[0]);
    v.push_back(v.back());
    EXPECT_EQ(Values(v), (std::vector<int32_t>{1, 2, 3, 1, 1}));
}

// Entries that own storage are copied, moved and destroyed one by one, inline
// and on the heap alike (the sanitizer builds catch a leak or a double free).
TEST(SmallVector, OwningEntriesCopyMoveAndClear) {
    using Strings = SmallVector<std::string, 2>;
    for (int n : {1, 2, 5}) {
        Strings v;
        std::vector<std::string> model;
        for (int i = 0; i < n; ++i) {
            model.push_back(std::string(40, static_cast<char>('a' + i)));
            v.push_back(model.back());
        }
        Strings copy(v);
        Strings moved(std::move(v));
        Strings assigned;
        assigned.emplace_back("old");
        assigned = copy;
        EXPECT_EQ(std::vector<std::string>(moved.begin(), moved.end()), model) << n;
        EXPECT_EQ(std::vector<std::string>(assigned.begin(), assigned.end()), model) << n;
        EXPECT_TRUE(v.empty()) << n;
        copy.pop_back();
        model.pop_back();
        EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.end()), model) << n;
        assigned.clear();
        EXPECT_TRUE(assigned.empty()) << n;
    }
}

}  // namespace small_vector_test
}  // namespace
}  // namespace Core
