/*
 * Checks how ExpandableArray reuses, grows and empties its slots, using a small Record element
 * that counts its disposals. The tests keep shared pointers of their own, so an element can still
 * be inspected after the array has disposed or dropped it.
 */
#include "runtime/pools/expandable_array.h"

#include <gtest/gtest.h>

#include <memory>

using Global::ExpandableArray;
using Global::IDetector;

namespace {
namespace expandable_array_test {

struct Record : IDetector {
    explicit Record(int i) : id(i) {}
    int id;
    // A count, not a flag, so a second Dispose stays visible while IsValid turns false at the
    // first.
    int disposed = 0;
    bool IsValid() const override { return disposed == 0; }
    // Ignores validity, so Release finds an already disposed record again.
    bool Equals(const IDetector& other) const override {
        auto* r = dynamic_cast<const Record*>(&other);
        return r && r->id == id;
    }
    void Dispose() override { ++disposed; }
};

std::shared_ptr<Record> R(int id) { return std::make_shared<Record>(id); }

TEST(ExpandableArray, ReusesSlotsOfReleasedElementsBeforeGrowing) {
    ExpandableArray<Record> arr;
    auto a = R(1), b = R(2), c = R(3);
    EXPECT_EQ(arr.Length(), 1);
    EXPECT_TRUE(arr.Add(a));
    EXPECT_TRUE(arr.Add(b));
    EXPECT_EQ(arr.Length(), 2);
    arr.Release(a);
    EXPECT_FALSE(arr.Contains(a));
    EXPECT_EQ(arr[0], a);  // still in its slot, disposed
    // UsedNum is 1 and the length 2, so nothing grows; slot 0 is the first invalid one.
    EXPECT_TRUE(arr.Add(c));
    EXPECT_EQ(arr.Length(), 2);
    EXPECT_EQ(arr[0], c);
    EXPECT_EQ(arr[-1], nullptr);
    EXPECT_EQ(arr[2], nullptr);
}

TEST(ExpandableArray, DoubleReleaseDoesNotLoseALaterAdd) {
    ExpandableArray<Record> arr(2);
    auto a = R(1), b = R(2);
    arr.Add(a);
    arr.Add(b);
    arr.Release(a);
    arr.Release(a);  // disposed twice, UsedNum lowered twice
    EXPECT_EQ(a->disposed, 2);
    EXPECT_EQ(arr.UsedNum, 0);
    auto c = R(3), d = R(4);
    EXPECT_TRUE(arr.Add(c));
    // UsedNum is 1 here, so only the failed slot search triggers growth: 2 + 2 = 4 slots.
    EXPECT_TRUE(arr.Add(d));  // every slot valid, UsedNum below the length: grows anyway
    EXPECT_TRUE(arr.Contains(b));
    EXPECT_TRUE(arr.Contains(c));
    EXPECT_TRUE(arr.Contains(d));
    EXPECT_EQ(arr.Length(), 4);
}

TEST(ExpandableArray, ClearAndDispose) {
    ExpandableArray<Record> arr(3);
    auto a = R(1);
    arr.Add(a);
    arr.Clear();
    EXPECT_EQ(a->disposed, 1);
    EXPECT_EQ(arr.Length(), 3);
    EXPECT_EQ(arr.UsedNum, 0);
    arr.Dispose();
    EXPECT_EQ(arr.Length(), 0);
    EXPECT_EQ(arr.FindValidIdx(), -1);
    EXPECT_TRUE(arr.Add(R(2)));  // starts again with step 1
    EXPECT_EQ(arr.Length(), 1);

    ExpandableArray<Record> none(0);
    // Length 0 leads to Grow, which adds nothing at step 0, so the slot search returns -1.
    EXPECT_FALSE(none.Add(R(5)));  // step 0: nowhere to go
}

}  // namespace expandable_array_test
}  // namespace
