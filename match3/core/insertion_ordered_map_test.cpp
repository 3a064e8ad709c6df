#include "match3/core/insertion_ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Core {
namespace {

std::vector<int> Keys(const InsertionOrderedMap<int, std::string>& m) {
    std::vector<int> keys;
    for (const auto& [k, v] : m) keys.push_back(k);
    return keys;
}

// Past the searched-in-order size the keys go into the index and back out:
// the order, the lookups and the replaced values must not change on the way.
TEST(InsertionOrderedMap, KeepsOrderAndLookupsAcrossTheIndexedSize) {
    InsertionOrderedMap<int, std::string> m;
    const int n = static_cast<int>(InsertionOrderedMap<int, std::string>::kIndexedFrom) + 4;
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        const int key = (i * 7) % n;  // not in key order
        m.set(key, "v" + std::to_string(key));
        order.push_back(key);
    }
    m.set(order[3], "again");  // replaced in place
    EXPECT_EQ(Keys(m), order);
    for (int k : order) ASSERT_NE(m.find(k), nullptr) << k;
    EXPECT_EQ(*m.find(order[3]), "again");
    EXPECT_EQ(m.find(n + 1), nullptr);

    // Erase down below the indexed size, keeping the others' order.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(m.erase(order.front()));
        order.erase(order.begin());
        EXPECT_EQ(Keys(m), order);
        for (int k : order) ASSERT_TRUE(m.contains(k)) << k;
    }
    EXPECT_FALSE(m.erase(n + 1));
    m.set(n + 5, "new");
    order.push_back(n + 5);
    EXPECT_EQ(Keys(m), order);
    EXPECT_EQ(*m.find(n + 5), "new");

    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.find(order.back()), nullptr);
    m.set(1, "one");
    EXPECT_EQ(Keys(m), std::vector<int>{1});
}

}  // namespace
}  // namespace Core
