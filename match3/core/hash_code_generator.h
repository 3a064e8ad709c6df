#pragma once
// The running id counters: logic item hash codes, view object ids and cached
// view message keys. Each starts at 1; the first id after a reset is 2. All
// three are reset when a level is created, so a replayed level numbers its
// items the same way.

#include <atomic>
#include <cstdint>

namespace Core {

class HashCodeGenerator {
public:
    static int32_t GenHashCode() { return _hashCode.fetch_add(1, std::memory_order_relaxed) + 1; }
    static void Reset() { _hashCode.store(1, std::memory_order_relaxed); }
    static inline std::atomic<int32_t> _hashCode{1};
};

class ViewGUIDGenerator {
public:
    static int32_t GenGUID() { return _guid.fetch_add(1, std::memory_order_relaxed) + 1; }
    static void Reset() { _guid.store(1, std::memory_order_relaxed); }
    static inline std::atomic<int32_t> _guid{1};
};

class GUIDGenerator {
public:
    static int32_t GenGUID() { return _guid.fetch_add(1, std::memory_order_relaxed) + 1; }
    static void Reset() { _guid.store(1, std::memory_order_relaxed); }
    static inline std::atomic<int32_t> _guid{1};
};

}  // namespace Core
