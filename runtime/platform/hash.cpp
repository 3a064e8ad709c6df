#include "runtime/platform/hash.h"

#include "runtime/platform/guid.h"
#include "runtime/platform/text_utf.h"

namespace Core {

int32_t Hash::BKDRHash(std::u16string_view utf16) {
    uint32_t h = 0;
    for (char16_t c : utf16) h = h * 131u + static_cast<uint32_t>(c);
    return static_cast<int32_t>(h);
}

int32_t Hash::BKDRHash(std::string_view utf8) { return BKDRHash(Utf8ToUtf16(utf8)); }

namespace {
constexpr uint32_t kM = 0x5BD1E995u;
constexpr int kR = 24;

inline uint32_t ReadLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void Mix(uint32_t& h, uint32_t k) {
    k *= kM;
    k ^= k >> kR;
    k *= kM;
    h *= kM;
    h ^= k;
}
}  // namespace

uint64_t Hash::MakeHashValue(std::span<const std::byte> key, uint32_t seed) {
    const auto* data = reinterpret_cast<const unsigned char*>(key.data());
    const size_t len = key.size();
    uint32_t h1 = seed ^ static_cast<uint32_t>(len);
    uint32_t h2 = 0;
    const unsigned char* p = data;
    size_t rem = len;
    while (rem >= 8) {
        Mix(h1, ReadLE32(p));
        p += 4;
        Mix(h2, ReadLE32(p));
        p += 4;
        rem -= 8;
    }
    if (rem >= 4) {
        Mix(h1, ReadLE32(p));
        p += 4;
        rem -= 4;
    }
    // Kept as shipped: the tail reads the key's first bytes.
    switch (rem) {
        case 3: h2 ^= static_cast<uint32_t>(data[2]) << 16; [[fallthrough]];
        case 2: h2 ^= static_cast<uint32_t>(data[1]) << 8; [[fallthrough]];
        case 1:
            h2 ^= data[0];
            h2 *= kM;
            break;
        default: break;
    }
    h1 ^= h2 >> 18;
    h1 *= kM;
    h2 ^= h1 >> 22;
    h2 *= kM;
    h1 ^= h2 >> 17;
    h1 *= kM;
    h2 ^= h1 >> 19;
    h2 *= kM;
    return (static_cast<uint64_t>(h1) << 32) | h2;
}

uint64_t Hash::MakeHashValue(std::string_view bytes, uint32_t seed) {
    return MakeHashValue(std::as_bytes(std::span<const char>(bytes.data(), bytes.size())), seed);
}

uint64_t Hash::StringToHashValue(std::string_view utf8) { return MakeHashValue(utf8, kStringSeed); }

uint64_t Hash::GetNewLocalId() {
    auto guid = NewGuidBytes();
    return MakeHashValue(guid, kStringSeed);
}

}  // namespace Core
