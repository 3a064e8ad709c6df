#include "match3/core/insertion_ordered_map.h"

#include "match3/core/dense_key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Core {
namespace {
namespace insertion_ordered_map_test {

// The plain list the maps are checked against: keys in insertion order.
using Model = std::vector<std::pair<int, int>>;
void ModelSet(Model& model, int k, int v) {
    auto it = std::find_if(model.begin(), model.end(), [k](const auto& e) { return e.first == k; });
    if (it != model.end())
        it->second = v;
    else
        model.emplace_back(k, v);
}
// Whether the key was there.
bool ModelErase(Model& model, int k) {
    auto it = std::find_if(model.begin(), model.end(), [k](const auto& e) { return e.first == k; });
    if (it == model.end()) return false;
    model.erase(it);
    return true;
}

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

// A large map erasing one key at a time leaves holes that iteration skips and
// that close later; against a plain list of pairs, order, lookups, sizes and
// re-added keys must match at every step, and an erased value is let go at once.
TEST(InsertionOrderedMap, ErasesFromALargeMapLikeAPlainList) {
    InsertionOrderedMap<int, std::shared_ptr<int>> m;
    Model model;
    auto check = [&](int step) {
        ASSERT_EQ(m.size(), model.size()) << step;
        ASSERT_EQ(m.empty(), model.empty()) << step;
        size_t i = 0;
        for (const auto& [k, v] : m) {
            ASSERT_LT(i, model.size()) << step;
            ASSERT_EQ(k, model[i].first) << step;
            ASSERT_EQ(*v, model[i].second) << step;
            ++i;
        }
        ASSERT_EQ(i, model.size()) << step;
        for (const auto& [k, v] : model) {
            const auto* found = m.find(k);
            ASSERT_NE(found, nullptr) << step << " key " << k;
            ASSERT_EQ(**found, v) << step;
        }
    };
    auto set = [&](int k, int v) {
        m.set(k, std::make_shared<int>(v));
        ModelSet(model, k, v);
    };
    auto erase = [&](int k) { ASSERT_EQ(m.erase(k), ModelErase(model, k)) << k; };

    for (int k = 0; k < 60; ++k) set(k * 5 % 61, k);
    check(0);
    auto held = *m.find(10);
    EXPECT_EQ(held.use_count(), 2);
    erase(10);
    EXPECT_EQ(held.use_count(), 1);  // let go at the erase, not when the holes close
    // Erase from the front, the middle and the back, re-add some erased keys and
    // replace values in between; the map shrinks past the index size and grows again.
    int step = 1;
    for (int round = 0; round < 3; ++round) {
        for (int k = round; k < 61; k += 3) {
            erase(k);
            if (k % 7 == 0) set(k, 1000 + k);  // back at the end
            if (k % 11 == 0) set(model.front().first, -k);  // replaced in place
            check(step++);
        }
        for (int k = 0; k < 40; ++k) {
            set(100 + round * 50 + k, k);
            if (k % 4 == 0) check(step++);
        }
    }
    while (!model.empty()) {
        erase(model[model.size() / 2].first);
        check(step++);
    }
    erase(3);
    for (int k = 0; k < 30; ++k) set(k, k);
    check(step++);
    m.clear();
    model.clear();
    check(step++);
    for (int k = 30; k > 0; --k) set(k, k);
    const auto copy = m;
    for (int k = 1; k <= 30; k += 2) erase(k);
    check(step++);
    size_t n = 0;
    for (auto it = copy.begin(); it != copy.end(); ++it, ++n) EXPECT_EQ(it->first, 30 - static_cast<int>(n));
    EXPECT_EQ(n, 30u);
}

// Keys by value in the array, and the ones it cannot hold (negative, past its
// end) hashed, mixed in one map: against a plain list of pairs, order, lookups
// and sizes match through growth, erases below the indexed size and a refill.
TEST(InsertionOrderedMap, DenseKeyIndexAgreesWithAPlainList) {
    using Dense = DenseKeyIndex<int>;
    InsertionOrderedMap<int, int, Dense> m;
    Model model;
    const int far = static_cast<int>(Dense::kDenseKeys);
    auto check = [&](int step) {
        ASSERT_EQ(m.size(), model.size()) << step;
        size_t i = 0;
        for (const auto& [k, v] : m) {
            ASSERT_LT(i, model.size()) << step;
            ASSERT_EQ(k, model[i].first) << step;
            ASSERT_EQ(v, model[i].second) << step;
            ++i;
        }
        ASSERT_EQ(i, model.size()) << step;
        for (const auto& [k, v] : model) {
            const int* found = m.find(k);
            ASSERT_NE(found, nullptr) << step << " key " << k;
            ASSERT_EQ(*found, v) << step;
        }
        for (int absent : {-7, 5000, far + 3, far - 1}) {
            if (std::none_of(model.begin(), model.end(), [absent](const auto& e) { return e.first == absent; })) {
                ASSERT_FALSE(m.contains(absent)) << step << " key " << absent;
            }
        }
    };
    auto set = [&](int k, int v) {
        m.set(k, v);
        ModelSet(model, k, v);
    };
    auto erase = [&](int k) { ASSERT_EQ(m.erase(k), ModelErase(model, k)) << k; };
    const int keys[] = {3, -1, far, 0, far - 1, 900, -far, 2, far + 9, 1};
    int step = 0;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 40; ++i) set(keys[i % 10] + (i / 10) * 17, i + round);
        check(step++);
        set(keys[4], -5);  // replaced in place
        for (size_t i = 0; !model.empty(); ++i) {
            erase(model[(i * 7) % model.size()].first);
            if (i % 3 == 0) set(1000 + static_cast<int>(i), static_cast<int>(i));
            check(step++);
            if (i > 60) break;
        }
        m.clear();
        model.clear();
        check(step++);
    }
}

}  // namespace insertion_ordered_map_test
}  // namespace
}  // namespace Core
