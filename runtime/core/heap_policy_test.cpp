// A big frame freed at the top of the heap stays there for the next one.

#include "runtime/core/heap_policy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TESSILY_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESSILY_OWN_ALLOCATOR 1
#endif

namespace {

TEST(HeapPolicy, AFreedFrameIsServedFromTheHeapAndKept) {
#if !defined(__GLIBC__) || defined(TESSILY_OWN_ALLOCATOR)
    GTEST_SKIP() << "only glibc's own allocator takes the policy";
#else
    ASSERT_TRUE(HeapPolicy::KeepFreedFrameMemory());
    EXPECT_TRUE(HeapPolicy::KeepFreedFrameMemory());  // a second call changes nothing
    // Above glibc's default mapping bound and twice its default trim bound.
    constexpr size_t kFrame = 6u << 20;
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* frame = std::malloc(kFrame);
    ASSERT_NE(frame, nullptr);
    std::memset(frame, 1, kFrame);
    const struct mallinfo2 held = mallinfo2();
    EXPECT_LT(held.hblkhd, mappedBefore + kFrame) << "the frame got a mapping of its own";
    std::free(frame);
    EXPECT_EQ(mallinfo2().arena, held.arena) << "the heap gave the freed frame back";
#endif
}

}  // namespace
