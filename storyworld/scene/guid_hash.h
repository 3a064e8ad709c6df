#pragma once
// The local ids that name objects inside home data: the tree's one string
// hash, read as signed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace storyworld {

class GuidHash {
public:
    static uint64_t MakeHashValue(std::span<const std::byte> key, uint32_t seed);
    static int64_t StringToHashValue(std::string_view utf8);
    // Never 0: a draw of 0 (the "no id" value) is drawn again.
    static int64_t GetNewLocalId();
};

}  // namespace storyworld
