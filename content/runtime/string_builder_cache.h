#pragma once
// One cached text builder per thread, so short texts are built without a new
// allocation each time. Builders larger than MaxBuilderSize are never kept.

#include <cstddef>
#include <string>

namespace AssetBundleMgr {

class StringBuilderCache {
public:
    static constexpr size_t MaxBuilderSize = 360;
    static constexpr size_t DefaultCapacity = 16;

    // The thread's cached builder, cleared, when capacity <= 360 and it is
    // large enough (the cache is then empty); else a new builder.
    static std::string Get(size_t capacity = DefaultCapacity);
    static void Recycle(std::string builder);
    static std::string ToStringRecycle(std::string builder);
    static std::string ToStringRecycle(std::string builder, size_t start, size_t length);
};

}  // namespace AssetBundleMgr
