#pragma once
// Counts the program's heap allocations for the benchmarks that report them.
// It replaces the global operator new, so only one file of a bench program
// includes it (each bench program is one file).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<size_t> g_benchAllocations{0};

// Allocations so far; a bench takes the difference over its rounds.
inline size_t BenchAllocations() { return g_benchAllocations.load(std::memory_order_relaxed); }

// Kept out of line: inlined beside the library's sized delete, GCC takes the
// pair for a mismatch.
[[gnu::noinline]] void* operator new(size_t n) {
    g_benchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void* operator new(size_t n, std::align_val_t align) {
    g_benchAllocations.fetch_add(1, std::memory_order_relaxed);
    const size_t a = static_cast<size_t>(align);
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
