#pragma once
// Native memory with allocator labels: every block is allocated with a size,
// an alignment and a label and must be freed with the same label. Every live
// block is tracked, so tests and tools can see leaks and wrong-label frees.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Allocator labels as stored in blob headers and container records.
enum class Allocator : int32_t {
    Invalid = 0,
    None = 1,
    Temp = 2,
    TempJob = 3,
    Persistent = 4,
};

const char* AllocatorName(Allocator label);

class NativeMemory {
public:
    // Throws std::invalid_argument for a negative size, an alignment that is not
    // a positive power of two, or the labels Invalid and None; std::bad_alloc
    // when the memory is not there. A size of 0 still yields a distinct block.
    static void* Malloc(int64_t size, int32_t alignment, Allocator label);

    // Null does nothing. A block freed with another label than it was allocated
    // with is still freed, but counted and logged as a label mismatch; a pointer
    // that is not a live block is counted and logged, and left alone.
    static void Free(void* ptr, Allocator label);

    static void MemCpy(void* dst, const void* src, int64_t size);
    static void MemMove(void* dst, const void* src, int64_t size);
    static void MemClear(void* dst, int64_t size);
    static void MemSet(void* dst, uint8_t value, int64_t size);
    static int MemCmp(const void* a, const void* b, int64_t size);

    struct Stats {
        int64_t liveBlocks = 0;
        int64_t liveBytes = 0;
        int64_t totalAllocations = 0;
        int64_t totalFrees = 0;
        int64_t labelMismatches = 0;
        int64_t unknownFrees = 0;
    };
    struct BlockInfo {
        const void* ptr;
        int64_t size;
        int32_t alignment;
        Allocator label;
        uint64_t serial;  // allocation order, for reports
    };

    static Stats GetStats();
    static int64_t LiveBlocks(Allocator label);
    static bool IsLive(const void* ptr);
    // Label and size of a live block; Invalid / -1 when the pointer is not one.
    static Allocator LabelOf(const void* ptr);
    static int64_t SizeOf(const void* ptr);
    static std::vector<BlockInfo> LiveBlockList();
};

// Records the tracker's state at construction; reports what changed since.
class NativeMemoryCheck {
public:
    NativeMemoryCheck();
    // Blocks allocated since construction that are still live.
    std::vector<NativeMemory::BlockInfo> NewLiveBlocks() const;
    int64_t NewLabelMismatches() const;
    int64_t NewUnknownFrees() const;
    // No new live blocks, no mismatches, no unknown frees.
    bool Clean() const;

private:
    uint64_t serialStart_;
    NativeMemory::Stats start_;
};

}  // namespace engine
