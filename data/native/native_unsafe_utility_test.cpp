#include "data/native/native_unsafe_utility.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "data/native/unsafe_double_list.h"
#include "data/native/unsafe_int_stack.h"

namespace NativeUtility {
namespace {
namespace native_unsafe_utility_test {

TEST(NativeUnsafeUtility, PowersOfTwoAndPrimeGrowth) {
    for (auto [in, out] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 4}, {16, 16}, {17, 32}, {1 << 30, 1 << 30}})
        EXPECT_EQ(NativeUnsafeUtility::CeilPow2(in), out) << in;
    for (auto [in, out] : std::vector<std::pair<int, int>>{
             {0, 3}, {4, 7}, {7199369, 7199369}, {7199370, 7199371}, {8000000, 8000017}})
        EXPECT_EQ(NativeUnsafeUtility::GetPrime(in), out) << in;
    for (auto [in, out] : std::vector<std::pair<int, int>>{
             {0, 3}, {3, 7}, {7, 17}, {16, 37}, {100, 239}, {1100000000, 2146435069}})
        EXPECT_EQ(NativeUnsafeUtility::ExpandPrime(in), out) << in;
    EXPECT_THROW(NativeUnsafeUtility::GetPrime(-1), std::invalid_argument);
    EXPECT_THROW(NativeUnsafeUtility::ExpandPrime(NativeUnsafeUtility::MaxPrimeArrayLength), std::invalid_argument);
    EXPECT_TRUE(NativeUnsafeUtility::IsPrime(2));
    EXPECT_FALSE(NativeUnsafeUtility::IsPrime(9));
    EXPECT_EQ(NativeUnsafeUtility::primes.size(), 72u);
}

TEST(NativeUnsafeUtility, SizesAndCopies) {
    engine::NativeMemoryCheck check;
    NativeArray<int64_t> arr(5, Allocator::Persistent);
    NativeList<int32_t> list(7, Allocator::Persistent);
    NativeHashMap<int32_t, int64_t> map(10, Allocator::Persistent);
    EXPECT_EQ(NativeUnsafeUtility::CalNativeSize(arr), 40);
    EXPECT_EQ(NativeUnsafeUtility::CalNativeSize(list), 28);
    EXPECT_EQ(NativeUnsafeUtility::CalNativeSize(map), 10 * 4 + 10 * 8);
    EXPECT_EQ(NativeUnsafeUtility::CalNativeSize(NativeArray<int>()), 0);
    EXPECT_EQ(NativeUnsafeUtility::CalNativeSize(NativeList<int>()), 0);

    for (int i = 0; i < 5; ++i) arr[i] = 10 + i;
    std::vector<int64_t> managed(6, -1);
    NativeUnsafeUtility::Copy<int64_t>(arr.GetUnsafePtr(), 5, 1, managed, 2, 3);
    EXPECT_EQ(managed, (std::vector<int64_t>{-1, -1, 11, 12, 13, -1}));
    std::vector<int64_t> src{7, 8, 9};
    NativeUnsafeUtility::Copy<int64_t>(std::span<const int64_t>(src), 1, arr.GetUnsafePtr(), 5, 0, 2);
    EXPECT_EQ(arr[0], 8);
    EXPECT_EQ(arr[1], 9);
    std::vector<int64_t> bytes(2, 0);
    NativeUnsafeUtility::BlockCopy<int64_t>(arr.GetUnsafePtr(), 5, 8, bytes, 8, 8);  // byte counts
    EXPECT_EQ(bytes[1], 9);

    UnsafeList<int32_t>* header = NativeUnsafeUtility::AllocateUnsafeList<int32_t>(4, Allocator::Temp);
    EXPECT_EQ(header->Capacity(), 4);
    EXPECT_EQ(header->Length(), 0);
    header->Dispose();
    NativeUnsafeUtility::ReallocateUnsafeList(header, Allocator::Temp);

    arr.Dispose();
    list.Dispose();
    map.Dispose();
    EXPECT_TRUE(check.Clean());
}

TEST(UnsafeIntStack, GrowsByDoublingAndPopsInReverse) {
    engine::NativeMemoryCheck check;
    UnsafeIntStack s(5, Allocator::Persistent);
    EXPECT_EQ(s.Capacity, 16);
    for (int i = 0; i < 15; ++i) s.Push(i);
    EXPECT_EQ(s.Capacity, 16);
    s.Push(15);  // the 16th push grows first
    EXPECT_EQ(s.Capacity, 32);
    for (int i = 15; i >= 0; --i) EXPECT_EQ(s.Pop(), i);
    EXPECT_EQ(s.Pop(), -1);
    EXPECT_EQ(s.Length, 0);

    for (int i = 0; i < 20; ++i) s.Push(i);
    s.SetCapacity(16);  // shrinks and cuts
    EXPECT_EQ(s.Capacity, 16);
    EXPECT_EQ(s.Length, 16);
    EXPECT_EQ(s.Pop(), 15);
    s.Dispose();

    UnsafeIntStack bare(Allocator::Temp);
    EXPECT_FALSE(bare.IsCreated());
    bare.Push(3);
    EXPECT_EQ(bare.Capacity, 16);
    bare.Dispose();
    EXPECT_TRUE(check.Clean());
}

TEST(UnsafeDoubleList, IndicesAreStableAndReused) {
    engine::NativeMemoryCheck check;
    UnsafeDoubleList<int32_t> dl(4, Allocator::Persistent);
    EXPECT_EQ(dl.AddSubList(2), 0);
    EXPECT_EQ(dl.AddSubList(2), 1);
    EXPECT_TRUE(dl.AddItem(1, 5));
    EXPECT_TRUE(dl.AddItem(1, 6));
    EXPECT_TRUE(dl.AddItem(1, 7));  // grows past its initial capacity
    EXPECT_EQ(dl.GetSubList(1)->Length(), 3);
    EXPECT_EQ((*dl.GetSubList(1))[2], 7);

    dl.RemoveSubList(0);
    dl.RemoveSubList(0);  // empty slot: nothing, not pushed twice
    EXPECT_EQ(dl.validCount(), 1);
    EXPECT_TRUE(dl.AddItem(0, 1));  // removed index: true, nothing added
    EXPECT_FALSE(dl.ContainsSubList(0));
    EXPECT_FALSE(dl.AddItem(-1, 1));
    EXPECT_FALSE(dl.AddItem(dl.count(), 1));
    EXPECT_EQ(dl.AddSubList(1), 0);
    EXPECT_EQ(dl.AddSubList(1), 2);  // only one free index was pushed
    EXPECT_EQ(dl.count(), 3);
    EXPECT_EQ(dl.validCount(), 3);
    dl.Dispose();
    EXPECT_TRUE(check.Clean());
}

}  // namespace native_unsafe_utility_test
}  // namespace
}  // namespace NativeUtility
