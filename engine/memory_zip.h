#pragma once
// A zip archive written into memory, so that a file made of it can replace
// its old one whole, or a bundle be made without a file at all.

#include <cstdint>
#include <vector>

namespace engine {

// The archive's bytes and the position minizip's writer is at.
struct MemoryZip {
    std::vector<uint8_t> data;
    uint64_t pos = 0;
};
// A minizip zipFile writing into memory (null when it cannot open); the
// bytes are whole once it is closed.
void* OpenMemoryZip(MemoryZip& memory);

}  // namespace engine
