#include "match3/core/flat_hash_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace Core {
namespace {
namespace flat_hash_map_test {

// Three keys in four share one home near the array's end and the rest
// another, so the probe runs are long, wrap around and run into each other:
// where an erase that moves the wrong entries back (or too few) loses keys.
struct TwoHomes {
    size_t operator()(int32_t k) const { return k % 4 == 0 ? 1 : 3; }
};

template <typename Map>
void ExpectSame(const Map& m, const std::unordered_map<int32_t, int32_t>& model, int32_t keys, int step) {
    ASSERT_EQ(m.size(), model.size()) << step;
    for (int32_t k = 0; k < keys; ++k) {
        auto it = model.find(k);
        const int32_t* v = m.find(k);
        ASSERT_EQ(v != nullptr, it != model.end()) << "step " << step << " key " << k;
        if (v != nullptr) {
            ASSERT_EQ(*v, it->second) << "step " << step << " key " << k;
        }
    }
}

// Random adds, replacements and erases against a node map, through growth,
// with spread and with crowded keys, then cleared and filled again.
template <typename Hash>
void MatchesANodeMap(uint32_t seed, int32_t keys) {
    FlatHashMap<int32_t, int32_t, Hash> m;
    std::unordered_map<int32_t, int32_t> model;
    std::mt19937 rng(seed);
    for (int step = 0; step < 4000; ++step) {
        const int32_t k = static_cast<int32_t>(rng() % static_cast<uint32_t>(keys));
        if (rng() % 3 == 0) {
            ASSERT_EQ(m.erase(k), model.erase(k) == 1) << step;
        } else {
            m[k] = step;
            model[k] = step;
        }
        if (step % 50 == 0) ExpectSame(m, model, keys, step);
    }
    ExpectSame(m, model, keys, -1);
    m.clear();
    model.clear();
    ExpectSame(m, model, keys, -2);
    for (int32_t k = keys - 1; k >= 0; k -= 2) m[k] = model[k] = k;
    ExpectSame(m, model, keys, -3);
}

TEST(FlatHashMap, MatchesANodeMapThroughAddsErasesAndGrowth) {
    MatchesANodeMap<std::hash<int32_t>>(7, 300);
    MatchesANodeMap<TwoHomes>(11, 40);
}

// A new key's value starts empty, also in a slot an erased key used; an
// erased value is let go at once, not when its slot is next taken.
TEST(FlatHashMap, NewValuesStartEmptyAndErasedOnesAreLetGo) {
    FlatHashMap<const int*, std::shared_ptr<int>> m;
    std::vector<int> objects(40);
    for (int& o : objects) m[&o] = std::make_shared<int>(1);
    auto held = *m.find(&objects[5]);
    EXPECT_EQ(held.use_count(), 2);
    EXPECT_TRUE(m.erase(&objects[5]));
    EXPECT_FALSE(m.erase(&objects[5]));
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(m[&objects[5]], nullptr);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.find(&objects[0]), nullptr);
    EXPECT_EQ(m[&objects[0]], nullptr);
}

}  // namespace flat_hash_map_test
}  // namespace
}  // namespace Core
