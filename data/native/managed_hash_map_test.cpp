/*
 * Drives the managed hash maps and the stores beneath them through growth, removal, reuse and
 * disposal. A map keeps an index of buckets and slots, and each slot points at an entry in a
 * separate store, so several tests check both sides. Expected slot numbers and capacities are
 * written out, which pins the layout and the reuse order as well as the lookup results. Where a
 * NativeMemoryCheck is used, it is opened before the container and read only after the container
 * has been disposed or destroyed.
 */
#include "data/native/managed_hash_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "data/native/managed_object_store.h"

namespace NativeUtility {
namespace {
namespace managed_hash_map_test {

TEST(ManagedHashMap, GrowthFromZeroAndDuplicates) {
    engine::NativeMemoryCheck check;
    {
        ManagedHashMap<std::string, std::string> m(0, Allocator::Persistent);
        EXPECT_EQ(m.Capacity(), 0);
        EXPECT_FALSE(m.Remove("none"));  // capacity 0: no bucket to look in
        EXPECT_TRUE(m.TryAdd("a", "x"));
        EXPECT_EQ(m.Capacity(), 1);
        // The entry store grows by its own rule, so it has 3 places while the index has 1.
        EXPECT_EQ(m.EntryStore().Capacity(), 3);
        EXPECT_FALSE(m.TryAdd("a", "y"));
        EXPECT_EQ(m.Length(), 1);
        EXPECT_EQ(m["a"], "x");
        std::string v;
        EXPECT_FALSE(m.TryGetValue("b", v));
        EXPECT_EQ(v, "");
    }  // dropped without Dispose: the index is still freed
    EXPECT_TRUE(check.Clean());
}

TEST(ManagedHashMap, IntKeysGrowTheIndexByDoublingAndStayFindable) {
    engine::NativeMemoryCheck check;
    IntKeyManagedValueHashMap<std::string> m(4, Allocator::Persistent);
    for (int k = 1; k <= 9; ++k) {
        EXPECT_TRUE(m.TryAdd(k, "v" + std::to_string(k)));
        // The index doubles only when a key finds it full: key 5 takes it from 4 to 8, key 9 from
        // 8 to 16.
        int expected = k <= 4 ? 4 : (k <= 8 ? 8 : 16);
        EXPECT_EQ(m.Capacity(), expected) << k;
    }
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(m[k], "v" + std::to_string(k));
    EXPECT_EQ(m.Length(), 9);
    EXPECT_FALSE(m.Remove(42));
    try {
        (void)m[42];
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Key: 42 is not present in the NativeHashMap.");
    }

    // A removed key's slot and entry index are reused by the next key.
    int32_t oldEntry = UnsafeIndexHashMapBase<int32_t, std::string>::TryGetFirstValueIndex(m.GetIndex(), &m.EntryStore(), 3);
    int32_t oldFree = -1;
    EXPECT_TRUE(m.Remove(3));
    // The head of the free list is now the slot that key 3 held, and the next TryAdd should take
    // it.
    oldFree = m.GetIndex()->firstFreeTLS;
    EXPECT_GE(oldFree, 0);
    int32_t allocated = m.GetIndex()->allocatedIndexLength;
    EXPECT_TRUE(m.TryAdd(100, "h"));
    // An unchanged length shows that the slot came from the free list and not from the unused end.
    EXPECT_EQ(m.GetIndex()->allocatedIndexLength, allocated);
    EXPECT_EQ(m.GetIndex()->entryIndex[oldFree], oldEntry);
    EXPECT_EQ(m.Length(), 9);
    EXPECT_EQ(m[100], "h");

    m.Clear();
    std::string v;
    EXPECT_FALSE(m.TryGetValue(1, v));
    // Clear drops the entries but keeps the capacity reached by growth.
    EXPECT_EQ(m.Capacity(), 16);
    EXPECT_EQ(m.Length(), 0);

    m.SetCapacity(16);  // same: nothing
    // Shrinking is refused even though the map is empty here, and the refused call leaves the
    // capacity alone.
    EXPECT_THROW(m.SetCapacity(8), std::runtime_error);
    EXPECT_EQ(m.Capacity(), 16);
    m.SetCapacity(40);
    EXPECT_EQ(m.Capacity(), 40);
    EXPECT_GE(m.EntryStore().Capacity(), 40);

    m.Dispose();
    m.Dispose();
    EXPECT_FALSE(m.IsCreated());
    EXPECT_TRUE(check.Clean());
}

TEST(ManagedHashMap, RemoveExReportsTheChainPosition) {
    ManagedValueHashMap<int32_t, std::string> m(4, Allocator::Persistent);
    m.TryAdd(1, "one");
    m.TryAdd(5, "five");  // same bucket as 1, stands first
    UnsafeIndexHashMapDataDebugView view(m.GetIndex());
    EXPECT_EQ(view.buckets()[1], 1);  // slot of key 5
    EXPECT_EQ(view.next()[1], 0);     // then the slot of key 1
    // Key 7 belongs to bucket 7 % 4 = 3, which is empty, so the answer is 0.
    EXPECT_EQ(m.RemoveEx(7), 0);
    // Positions count from 1: key 1 stands behind key 5, and once it is gone key 5 is alone at the
    // head.
    EXPECT_EQ(m.RemoveEx(1), 2);
    EXPECT_EQ(m.RemoveEx(5), 1);
    EXPECT_EQ(m.Length(), 0);
    m.Dispose();
}

TEST(ManagedHashMap, KeyStoreAndRehashKeepEveryEntry) {
    engine::NativeMemoryCheck check;
    ManagedKeyHashMap<std::string, int64_t> m(2, Allocator::Temp);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(m.TryAdd("k" + std::to_string(i), i * 7));
    // Taking out every second key unlinks entries all over the chains, so the odd keys are found
    // afterwards only if their links were repaired.
    for (int i = 0; i < 200; i += 2) ASSERT_TRUE(m.Remove("k" + std::to_string(i)));
    for (int i = 0; i < 200; ++i) {
        int64_t v = -1;
        EXPECT_EQ(m.TryGetValue("k" + std::to_string(i), v), i % 2 == 1) << i;
        if (i % 2 == 1) {
            EXPECT_EQ(v, i * 7);
        }
    }
    EXPECT_EQ(m.Length(), 100);
    // The next-value walk finds the only entry of a key from its bucket head.
    auto* d = m.GetIndex();
    int32_t h = MaskedHash(std::string("k5"));
    int64_t v = 0;
    EXPECT_TRUE((UnsafeIndexHashMapBase<std::string, int64_t>::TryGetNextValueAtomic(d, &m.EntryStore(), d->buckets[h % d->keyCapacity], h,
                                                                                    "k5", v)));
    EXPECT_EQ(v, 35);
    m.Dispose();
    EXPECT_TRUE(check.Clean());
}

TEST(ManagedEntryStore, AbsentIndicesAnswerDefaults) {
    ManagedKeyValueEntryStore<int, std::string> s(2, Allocator::Temp);
    int i = s.Add(4, "x");
    EXPECT_EQ(s.GetHashCode(i), 4);
    EXPECT_EQ(s.GetHashCode(9), -1);
    EXPECT_FALSE(s.Equals(9, 4));
    EXPECT_EQ(s.GetKey(9), 0);
    EXPECT_EQ(s.GetValue(-1), "");
    s.Remove(i);
    s.Remove(i);  // twice: once on the free stack
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.Add(5, "y"), i);
    // Had the second Remove pushed the index again, this Add would return i too and two entries
    // would share one place.
    EXPECT_EQ(s.Add(6, "z"), 1);
    EXPECT_EQ(s.Add(7, "w"), 2);
    EXPECT_EQ(s.Capacity(), 7);  // ExpandPrime(2)
    s.Dispose();
}

TEST(ManagedObjectStore, IndicesAndDisposal) {
    engine::NativeMemoryCheck check;
    {
        ManagedObjectStore<std::shared_ptr<int>> s(2, Allocator::Persistent);
        EXPECT_EQ(s.Add(std::make_shared<int>(1)), 0);
        EXPECT_EQ(s.Add(std::make_shared<int>(2)), 1);
        EXPECT_EQ(s.Add(std::make_shared<int>(3)), 2);  // grows to ExpandPrime(2)
        s.Remove(1);
        EXPECT_FALSE(s.CheckIndex(1));
        EXPECT_EQ(s.Add(std::make_shared<int>(4)), 1);
        EXPECT_EQ(*s[1], 4);
        // Index 5 lies within the grown capacity of 7 but past the three indices handed out, so it
        // reads as null.
        EXPECT_EQ(s[5], nullptr);
        s.Clear();
        EXPECT_EQ(s[0], nullptr);
        // After Clear the numbering starts again at 0.
        EXPECT_EQ(s.Add(std::make_shared<int>(5)), 0);
        s.Dispose();
        EXPECT_THROW(s.Add(nullptr), std::logic_error);
        EXPECT_THROW((void)s[0], std::logic_error);
        s.Dispose();
    }
    EXPECT_TRUE(check.Clean());
}

}  // namespace managed_hash_map_test
}  // namespace
}  // namespace NativeUtility
