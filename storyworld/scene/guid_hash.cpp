/*
 * Forwards to Core::Hash and casts its unsigned results to int64_t for ids, so an id whose top bit
 * is set reads as negative, not invalid.
 */
#include "storyworld/scene/guid_hash.h"

#include "runtime/platform/hash.h"

namespace storyworld {

uint64_t GuidHash::MakeHashValue(std::span<const std::byte> key, uint32_t seed) { return Core::Hash::MakeHashValue(key, seed); }

int64_t GuidHash::StringToHashValue(std::string_view utf8) {
    return static_cast<int64_t>(Core::Hash::StringToHashValue(utf8));
}

int64_t GuidHash::GetNewLocalId() {
    uint64_t id = 0;
    while (id == 0) id = Core::Hash::GetNewLocalId();
    return static_cast<int64_t>(id);
}

}  // namespace storyworld
