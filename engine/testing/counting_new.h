#pragma once
// Counts global allocations while armed. Include it in exactly one source file
// of a test program: it replaces the global operator new and delete (every
// form, aligned or not, so that each pair of new and delete stays matched).

#include <atomic>
#include <cstdlib>
#include <new>

namespace engine::testing {

inline std::atomic<bool> gCounting{false};
inline std::atomic<long> gAllocations{0};

namespace detail {
inline void* Allocate(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
inline void* AllocateAligned(std::size_t n, std::align_val_t a) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    const std::size_t size = (n == 0 ? align : (n + align - 1) / align * align);
    if (void* p = std::aligned_alloc(align, size)) return p;
    throw std::bad_alloc();
}
}  // namespace detail

}  // namespace engine::testing

[[gnu::noinline]] void* operator new(std::size_t n) { return engine::testing::detail::Allocate(n); }
[[gnu::noinline]] void* operator new[](std::size_t n) { return engine::testing::detail::Allocate(n); }
// Every replaced new and delete stays out of line: with one side inlined, GCC
// sees malloc() meet operator delete, or operator new meet free(), and warns
// of a mismatched pair.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return engine::testing::detail::Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void* operator new(std::size_t n, std::align_val_t a) { return engine::testing::detail::AllocateAligned(n, a); }
[[gnu::noinline]] void* operator new[](std::size_t n, std::align_val_t a) { return engine::testing::detail::AllocateAligned(n, a); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
