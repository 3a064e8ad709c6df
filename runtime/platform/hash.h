#pragma once
// String hashes and local ids. The outputs end up in saved data and content
// keys, so the arithmetic (including the odd tail of MakeHashValue) is fixed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Core {

class Hash {
public:
    // h = h * 131 + c over the UTF-16 code units of the text, 32-bit wrap.
    static int32_t BKDRHash(std::string_view utf8);
    static int32_t BKDRHash(std::u16string_view utf16);

    // 64-bit MurmurHash2 for 32-bit machines (h1 high, h2 low). The tail mixes
    // the first bytes of the key, not the remaining ones.
    static uint64_t MakeHashValue(std::span<const std::byte> key, uint32_t seed);
    static uint64_t MakeHashValue(std::string_view bytes, uint32_t seed);

    static constexpr uint32_t kStringSeed = 0xEE6B27EBu;  // 3999999979

    // MakeHashValue of the UTF-8 bytes with kStringSeed.
    static uint64_t StringToHashValue(std::string_view utf8);

    // MakeHashValue of 16 random GUID bytes with kStringSeed.
    static uint64_t GetNewLocalId();
};

}  // namespace Core
