/*
 * Lends each thread's spare string buffer out through Get and takes it back through the recycling
 * calls.
 */
#include "content/runtime/string_builder_cache.h"

#include <optional>

namespace AssetBundleMgr {

namespace {
thread_local std::optional<std::string> t_cached;
}

std::string StringBuilderCache::Get(size_t capacity) {
    if (capacity <= MaxBuilderSize && t_cached && t_cached->capacity() >= capacity) {
        std::string b = std::move(*t_cached);
        // Moving from the optional leaves it engaged, so reset is what marks the cache empty.
        t_cached.reset();
        b.clear();
        return b;
    }
    std::string b;
    b.reserve(capacity);
    return b;
}

void StringBuilderCache::Recycle(std::string builder) {
    if (builder.capacity() <= MaxBuilderSize) t_cached = std::move(builder);
}

std::string StringBuilderCache::ToStringRecycle(std::string builder) {
    // Copied, not moved, so that builder still owns its buffer when Recycle takes it.
    std::string text = builder;
    Recycle(std::move(builder));
    return text;
}

std::string StringBuilderCache::ToStringRecycle(std::string builder, size_t start, size_t length) {
    std::string text = start < builder.size() ? builder.substr(start, length) : std::string();
    Recycle(std::move(builder));
    return text;
}

}  // namespace AssetBundleMgr
