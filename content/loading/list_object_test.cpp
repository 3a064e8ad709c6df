/*
 * Checks that a pooled list comes back empty with its storage intact, and that the set wrapper
 * walks in insertion order and empties on Dispose.
 */
#include "content/loading/list_object.h"

#include <gtest/gtest.h>

#include <string>

namespace AssetBundleMgr {
namespace {
namespace list_object_test {

TEST(ListObject, GivenBackItIsEmptyAndKeepsItsStorage) {
    ResetPool<ListObject<std::string>> lists(16);
    auto list = lists.Get();
    for (int i = 0; i < 100; ++i) list->List().push_back(std::to_string(i));
    const auto* storage = list->List().data();
    const size_t capacity = list->List().capacity();
    lists.Release(std::move(list));
    // The pool hands out its last returned item first, so this is the list released above, not a
    // new one.
    auto again = lists.Get();
    EXPECT_TRUE(again->List().empty());
    EXPECT_EQ(again->List().capacity(), capacity);
    EXPECT_EQ(again->List().data(), storage);

    HashSetObject<std::string> set;
    set.HashSet().insert("b");
    set.HashSet().insert("a");
    EXPECT_EQ(*set.HashSet().begin(), "b");  // insertion order
    set.Dispose();
    EXPECT_TRUE(set.HashSet().empty());
}

}  // namespace list_object_test
}  // namespace
}  // namespace AssetBundleMgr
