#include "runtime/core/heap_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapPolicy {

bool KeepFreedFrameMemory() {
    static const bool taken = [] {
#if defined(__GLIBC__)
        // Setting either bound also stops glibc moving both as blocks come and go.
        const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes)) == 1;
        const bool kept = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptTopBytes)) == 1;
        return mapped && kept;
#else
        return false;
#endif
    }();
    return taken;
}

}  // namespace HeapPolicy
