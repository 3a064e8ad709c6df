/*
 * Allocates labelled blocks through the aligned operator new and keeps a record of each live one
 * in a single table shared by the process. Malloc adds a record and Free looks it up, using it to
 * find misuse and to give operator delete the alignment the block was made with. One mutex guards
 * the table, the counters and the serial numbers, so each query sees a consistent state.
 * NativeMemoryCheck compares that state with a snapshot taken when it was constructed.
 */
#include "engine/native_memory.h"

#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

#include "engine/log_console.h"

namespace engine {
namespace {

// What Free and the queries need to know about a block; size is the size asked for, so it is 0 for
// an empty block.
struct Record {
    int64_t size;
    int32_t alignment;
    Allocator label;
    uint64_t serial;
};

// Blocks are 16-byte aligned: mix the address bits before the table masks them.
struct AddressHash {
    size_t operator()(const void* p) const {
        const uint64_t x = reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull;
        // The multiplication carries address differences into the high bits; the shift folds them
        // back into the low bits that pick a slot.
        return static_cast<size_t>(x ^ (x >> 29));
    }
};

struct Tracker {
    std::mutex mutex;
    // Open addressing over one value array: tracking a block allocates
    // nothing once the table has grown to the live count.
    tsl::ordered_map<const void*, Record, AddressHash, std::equal_to<const void*>,
                     std::allocator<std::pair<const void*, Record>>, std::vector<std::pair<const void*, Record>>>
        blocks;
    NativeMemory::Stats stats;
    uint64_t nextSerial = 1;
};

// Never destroyed: blocks may be freed by job threads and static destructors
// until the very end of the process.
Tracker& GetTracker() {
    static Tracker* t = new Tracker();
    return *t;
}

// A power of two has one bit set, so v - 1 shares none with it: 16 & 15 is 0, while 12 & 11 is 8.
bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Malloc and Free must both go through this, since the aligned operator delete needs the very
// alignment given to operator new. Small alignments are raised to that of max_align_t.
std::align_val_t EffectiveAlignment(int32_t alignment) {
    size_t a = static_cast<size_t>(alignment);
    if (a < alignof(std::max_align_t)) a = alignof(std::max_align_t);
    return std::align_val_t(a);
}

}  // namespace

const char* AllocatorName(Allocator label) {
    switch (label) {
        case Allocator::Invalid: return "Invalid";
        case Allocator::None: return "None";
        case Allocator::Temp: return "Temp";
        case Allocator::TempJob: return "TempJob";
        case Allocator::Persistent: return "Persistent";
    }
    // Reached by a value outside the enum, which Free can be handed because it does not check its
    // label.
    return "Unknown";
}

void* NativeMemory::Malloc(int64_t size, int32_t alignment, Allocator label) {
    if (size < 0) throw std::invalid_argument("NativeMemory: negative allocation size");
    if (!IsPowerOfTwo(alignment)) throw std::invalid_argument("NativeMemory: alignment must be a positive power of two");
    if (label != Allocator::Temp && label != Allocator::TempJob && label != Allocator::Persistent) {
        throw std::invalid_argument(std::string("NativeMemory: cannot allocate with label ") + AllocatorName(label));
    }
    // One byte is requested for size 0 so the block has an address of its own, while the record
    // and liveBytes still count 0.
    size_t bytes = static_cast<size_t>(size == 0 ? 1 : size);
    // Allocated before the tracker is touched, so a bad_alloc leaves the counters as they were.
    void* p = ::operator new(bytes, EffectiveAlignment(alignment));
    Tracker& t = GetTracker();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.blocks[p] = Record{size, alignment, label, t.nextSerial++};
    t.stats.liveBlocks++;
    t.stats.liveBytes += size;
    t.stats.totalAllocations++;
    return p;
}

void NativeMemory::Free(void* ptr, Allocator label) {
    if (ptr == nullptr) return;
    Tracker& t = GetTracker();
    Record rec{};
    bool known = false;
    std::string complaint;
    {
        // The record goes before the memory does. Were the block deleted first, another thread
        // could get the same address from Malloc and have its new record erased here.
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.blocks.find(ptr);
        // A second Free of the same block ends up here as long as the address has not been handed
        // out again, and the memory is not touched.
        if (it == t.blocks.end()) {
            t.stats.unknownFrees++;
            complaint = "NativeMemory: free of a pointer that is not a live block (label " +
                        std::string(AllocatorName(label)) + ")";
        } else {
            rec = it->second;
            known = true;
            // Moves the last entry into the gap instead of shifting all that follow, so the
            // table's order is not the allocation order; the serial keeps that.
            t.blocks.unordered_erase(it);
            t.stats.liveBlocks--;
            t.stats.liveBytes -= rec.size;
            t.stats.totalFrees++;
            if (rec.label != label) {
                t.stats.labelMismatches++;
                complaint = "NativeMemory: block of " + std::to_string(rec.size) + " bytes allocated with " +
                            AllocatorName(rec.label) + " freed with " + AllocatorName(label);
            }
        }
    }
    // Logged after the lock is released: a log sink that allocates or frees native memory would
    // otherwise wait on this mutex forever.
    if (!complaint.empty()) LogConsole::Write(LogType::Error, complaint);
    // Uses the recorded alignment, as the caller passes none.
    if (known) ::operator delete(ptr, EffectiveAlignment(rec.alignment));
}

void NativeMemory::MemCpy(void* dst, const void* src, int64_t size) {
    // A size of zero or less does nothing here and in the helpers below, so the pointers may then
    // be null, and a negative size never turns into a huge size_t.
    if (size > 0) std::memcpy(dst, src, static_cast<size_t>(size));
}
void NativeMemory::MemMove(void* dst, const void* src, int64_t size) {
    if (size > 0) std::memmove(dst, src, static_cast<size_t>(size));
}
void NativeMemory::MemClear(void* dst, int64_t size) {
    if (size > 0) std::memset(dst, 0, static_cast<size_t>(size));
}
void NativeMemory::MemSet(void* dst, uint8_t value, int64_t size) {
    if (size > 0) std::memset(dst, value, static_cast<size_t>(size));
}
int NativeMemory::MemCmp(const void* a, const void* b, int64_t size) {
    if (size <= 0) return 0;
    return std::memcmp(a, b, static_cast<size_t>(size));
}

NativeMemory::Stats NativeMemory::GetStats() {
    Tracker& t = GetTracker();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.stats;
}

// Walks the whole table under the lock, so its cost grows with the number of live blocks and other
// threads' Malloc and Free wait meanwhile.
int64_t NativeMemory::LiveBlocks(Allocator label) {
    Tracker& t = GetTracker();
    std::lock_guard<std::mutex> lock(t.mutex);
    int64_t n = 0;
    for (auto& [p, r] : t.blocks) {
        if (r.label == label) n++;
    }
    return n;
}

bool NativeMemory::IsLive(const void* ptr) {
    Tracker& t = GetTracker();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.blocks.count(ptr) != 0;
}

Allocator NativeMemory::LabelOf(const void* ptr) {
    Tracker& t = GetTracker();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.blocks.find(ptr);
    return it == t.blocks.end() ? Allocator::Invalid : it->second.label;
}

int64_t NativeMemory::SizeOf(const void* ptr) {
    Tracker& t = GetTracker();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.blocks.find(ptr);
    // -1 rather than 0, because 0 is the true size of an empty block.
    return it == t.blocks.end() ? -1 : it->second.size;
}

// Returns a copy, so a listed block may already be freed by another thread when the caller reads
// it.
std::vector<NativeMemory::BlockInfo> NativeMemory::LiveBlockList() {
    Tracker& t = GetTracker();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<BlockInfo> out;
    out.reserve(t.blocks.size());
    for (auto& [p, r] : t.blocks) out.push_back(BlockInfo{p, r.size, r.alignment, r.label, r.serial});
    return out;
}

NativeMemoryCheck::NativeMemoryCheck() {
    Tracker& t = GetTracker();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The next serial to be given out, so a block is new exactly when its serial is at least this.
    // Taken under the same lock as the counters, so both describe one moment.
    serialStart_ = t.nextSerial;
    start_ = t.stats;
}

std::vector<NativeMemory::BlockInfo> NativeMemoryCheck::NewLiveBlocks() const {
    std::vector<NativeMemory::BlockInfo> out;
    for (auto& b : NativeMemory::LiveBlockList()) {
        // Compares serials rather than addresses: a new block that reuses an old address still
        // counts as new.
        if (b.serial >= serialStart_) out.push_back(b);
    }
    return out;
}

int64_t NativeMemoryCheck::NewLabelMismatches() const {
    // The counter covers the whole process, so mismatches caused by other threads since
    // construction are included.
    return NativeMemory::GetStats().labelMismatches - start_.labelMismatches;
}

int64_t NativeMemoryCheck::NewUnknownFrees() const {
    return NativeMemory::GetStats().unknownFrees - start_.unknownFrees;
}

bool NativeMemoryCheck::Clean() const {
    return NewLiveBlocks().empty() && NewLabelMismatches() == 0 && NewUnknownFrees() == 0;
}

}  // namespace engine
