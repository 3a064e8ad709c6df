#pragma once
// The address of a pooled message: its record type's index in the channel's
// pool registry, the chunk in that type's pool and the slot in the chunk. It
// means something only in the registry that made it.

#include <cstdint>

namespace Core {

struct MessageLocation {
    int32_t ArchetypeIndex = -1;
    int32_t ChunkIndex = -1;
    int32_t Index = -1;

    friend constexpr bool operator==(const MessageLocation& a, const MessageLocation& b) {
        return a.ArchetypeIndex == b.ArchetypeIndex && a.ChunkIndex == b.ChunkIndex && a.Index == b.Index;
    }
    friend constexpr bool operator!=(const MessageLocation& a, const MessageLocation& b) { return !(a == b); }
};

}  // namespace Core
