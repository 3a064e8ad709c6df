/*
 * Exercises the native allocator's bookkeeping from outside. The tests that count blocks make a
 * NativeMemoryCheck before allocating and ask it afterwards what is new: live blocks, label
 * mismatches and unknown frees. The rest cover refused arguments and the raw byte helpers.
 */
#include "engine/native_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/log_console.h"

namespace engine {

TEST(NativeMemory, AllocationsAreAlignedTrackedAndFreed) {
    NativeMemoryCheck check;
    for (int32_t align : {1, 4, 16, 64, 256}) {
        void* p = NativeMemory::Malloc(100, align, Allocator::Persistent);
        // 100 is not a multiple of 16, 64 or 256, so the alignment has to hold for a size that
        // does not fit it.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(align), 0u);
        EXPECT_TRUE(NativeMemory::IsLive(p));
        EXPECT_EQ(NativeMemory::LabelOf(p), Allocator::Persistent);
        EXPECT_EQ(NativeMemory::SizeOf(p), 100);
        NativeMemory::Free(p, Allocator::Persistent);
        EXPECT_FALSE(NativeMemory::IsLive(p));
    }
    // A zero-size request still yields a real block that has to be freed, while freeing null
    // counts as nothing.
    void* z = NativeMemory::Malloc(0, 4, Allocator::Temp);
    EXPECT_NE(z, nullptr);
    NativeMemory::Free(z, Allocator::Temp);
    NativeMemory::Free(nullptr, Allocator::Temp);
    EXPECT_TRUE(check.Clean());
}

TEST(NativeMemory, LeaksWrongLabelsAndUnknownFreesAreVisible) {
    ScopedLogCapture cap;
    NativeMemoryCheck check;
    void* leak = NativeMemory::Malloc(8, 8, Allocator::TempJob);
    void* wrong = NativeMemory::Malloc(8, 8, Allocator::Temp);
    // The wrong label is counted and logged but the block is released all the same, so only `leak`
    // stays in the live list.
    NativeMemory::Free(wrong, Allocator::Persistent);
    EXPECT_FALSE(NativeMemory::IsLive(wrong));  // still freed
    int dummy = 0;
    NativeMemory::Free(&dummy, Allocator::Temp);

    auto live = check.NewLiveBlocks();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].ptr, leak);
    EXPECT_EQ(live[0].label, Allocator::TempJob);
    EXPECT_EQ(check.NewLabelMismatches(), 1);
    EXPECT_EQ(check.NewUnknownFrees(), 1);
    EXPECT_FALSE(check.Clean());
    EXPECT_TRUE(cap.Contains("allocated with Temp freed with Persistent"));
    NativeMemory::Free(leak, Allocator::TempJob);
}

TEST(NativeMemory, RefusesBadArguments) {
    EXPECT_THROW(NativeMemory::Malloc(-1, 4, Allocator::Temp), std::invalid_argument);
    // 12 is a multiple of 4 yet no power of two, so it is refused as 3 is.
    for (int32_t bad : {0, 3, -4, 12}) EXPECT_THROW(NativeMemory::Malloc(4, bad, Allocator::Temp), std::invalid_argument);
    for (Allocator l : {Allocator::Invalid, Allocator::None, static_cast<Allocator>(9)})
        EXPECT_THROW(NativeMemory::Malloc(4, 4, l), std::invalid_argument);
}

TEST(NativeMemory, CopyClearFillCompare) {
    uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t b[8] = {};
    NativeMemory::MemCpy(b, a, 8);
    EXPECT_EQ(NativeMemory::MemCmp(a, b, 8), 0);
    // Bytes 0-3 go to 2-5, giving 1 2 1 2 3 4 7 8. A plain front-to-back copy would reread
    // overwritten bytes and leave 2 in a[5].
    NativeMemory::MemMove(a + 2, a, 4);  // overlapping
    EXPECT_EQ(a[2], 1);
    EXPECT_EQ(a[5], 4);
    NativeMemory::MemSet(b, 0xAB, 4);
    NativeMemory::MemClear(b + 4, 4);
    EXPECT_EQ(b[3], 0xAB);
    EXPECT_EQ(b[4], 0);
    NativeMemory::MemCpy(nullptr, nullptr, 0);  // zero sizes touch nothing
}

TEST(NativeMemoryThreaded, ConcurrentAllocationAndFreeKeepCountsExact) {
    NativeMemoryCheck check;
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([] {
            for (int i = 0; i < 500; ++i) NativeMemory::Free(NativeMemory::Malloc(32, 16, Allocator::TempJob), Allocator::TempJob);
        });
    // The counts are final only once all four threads have finished.
    for (auto& t : ts) t.join();
    EXPECT_TRUE(check.Clean());
}

}  // namespace engine
