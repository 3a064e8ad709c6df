#include "data/native/native_containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace NativeUtility {
namespace {
namespace native_containers_test {

// The walk goes bucket by bucket, a bucket's newest entry first, and a key's
// bucket is its hash's remainder by twice the capacity: the order the maps'
// readers and the saved walks see. Keys reach the largest hashes and the
// capacities give remainders by odd and even divisors alike.
TEST(NativeHashMap, WalksItsBucketsInTheRemainderOrderOfTheirHashes) {
    const std::vector<uint32_t> wide{0u, 1u, 0x7FFFFFFFu, 0x7FFFFFFEu, 0x80000000u, 0xFFFFFFFFu, 0x12345678u, 0x9E3779B9u};
    for (int32_t capacity : {1, 2, 3, 5, 7, 16, 33, 100, 1021}) {
        NativeHashMap<uint32_t, int32_t> map(capacity, Allocator::Persistent);
        std::vector<uint32_t> keys;
        for (uint32_t k : wide)
            if (static_cast<int32_t>(keys.size()) < capacity) keys.push_back(k);
        for (uint32_t k = 0; static_cast<int32_t>(keys.size()) < capacity; ++k) keys.push_back(k * 2654435761u);
        std::vector<std::pair<int64_t, int32_t>> want;  // (bucket, -insertion) sorts into the walk's order
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!map.TryAdd(keys[i], static_cast<int32_t>(i))) continue;
            const uint32_t bucket = (keys[i] & 0x7FFFFFFFu) % static_cast<uint32_t>(2 * capacity);
            want.push_back({bucket, -static_cast<int32_t>(i)});
        }
        std::sort(want.begin(), want.end());
        std::vector<int32_t> order, expected;
        map.ForEach([&](uint32_t key, int32_t value) {
            order.push_back(value);
            int32_t got = -1;
            EXPECT_TRUE(map.TryGetValue(key, got));
            EXPECT_EQ(got, value);
        });
        for (const auto& w : want) expected.push_back(-w.second);
        EXPECT_EQ(order, expected) << capacity;
        map.Dispose();
    }
}

// Keys sharing one chain (capacity 1: two buckets), each taken out from its
// head, middle and tail: the value comes back, the key is gone, the others stay.
TEST(NativeHashMap, TryRemoveHandsBackTheValueAndKeepsTheRestOfTheChain) {
    for (uint32_t taken : {0u, 2u, 4u}) {
        NativeHashMap<uint32_t, int32_t> map(1, Allocator::Persistent);
        for (uint32_t k : {0u, 2u, 4u}) ASSERT_TRUE(map.TryAdd(k, static_cast<int32_t>(k) * 10));
        int32_t value = -1;
        EXPECT_TRUE(map.TryRemove(taken, value));
        EXPECT_EQ(value, static_cast<int32_t>(taken) * 10);
        EXPECT_FALSE(map.TryRemove(taken, value)) << "gone";
        for (uint32_t k : {0u, 2u, 4u}) {
            int32_t got = -1;
            EXPECT_EQ(map.TryGetValue(k, got), k != taken) << k;
            if (k != taken) {
                EXPECT_EQ(got, static_cast<int32_t>(k) * 10);
            }
        }
        map.Dispose();
    }
}

}  // namespace native_containers_test
}  // namespace
}  // namespace NativeUtility
