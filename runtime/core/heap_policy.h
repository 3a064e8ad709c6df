#pragma once
// How the process's heap treats the big short-lived blocks of the game's
// frames (a pull-all reply is a few MiB of payload and as much again parsed).
//
// Left alone, glibc raises its trim threshold to twice the largest mapped
// block freed so far; a frame that frees just over that at the top of the
// heap gives the memory back to the kernel, and the next frame faults it in
// afresh, page by page, every time. The game instead keeps what it freed, up
// to a bound well above any frame, and serves blocks of frame size from the
// heap rather than from fresh mappings.
#include <cstddef>

namespace HeapPolicy {

// Blocks below this come from the heap, not a mapping of their own.
inline constexpr size_t kMappedBlockBytes = 32u << 20;
// Free memory at the top of the heap kept before any goes back.
inline constexpr size_t kKeptTopBytes = 64u << 20;

// Sets the bounds above once for the process; later calls do nothing. Call it
// before the threads start. True when the allocator took them (false where it
// is not glibc's, whose own policy then holds).
bool KeepFreedFrameMemory();

}  // namespace HeapPolicy
