#pragma once
// Equality of the short texts a load compares on every hit (asset names,
// asset kinds), inline: the library's memcmp call costs more than the
// compare itself at these lengths.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace AssetBundleMgr {

namespace same_text_detail {

// n from sizeof(Word) to twice that: the first and the last word, overlapping.
template <class Word>
[[gnu::always_inline]] inline bool SameEnds(const char* x, const char* y, size_t n) {
    Word p0, q0, p1, q1;
    std::memcpy(&p0, x, sizeof(Word));
    std::memcpy(&q0, y, sizeof(Word));
    std::memcpy(&p1, x + n - sizeof(Word), sizeof(Word));
    std::memcpy(&q1, y + n - sizeof(Word), sizeof(Word));
    return ((p0 ^ q0) | (p1 ^ q1)) == 0;
}

// Lengths below 4 and above 16.
inline bool SameBytes(const char* x, const char* y, size_t n) {
    if (n > 64) return std::memcmp(x, y, n) == 0;
    if (n > 16) {
        // Whole words, then the last word (overlapping the one before it).
        uint64_t diff = 0;
        for (size_t i = 0; i + 8 <= n; i += 8) {
            uint64_t p, q;
            std::memcpy(&p, x + i, 8);
            std::memcpy(&q, y + i, 8);
            diff |= p ^ q;
        }
        uint64_t p, q;
        std::memcpy(&p, x + n - 8, 8);
        std::memcpy(&q, y + n - 8, 8);
        return (diff | (p ^ q)) == 0;
    }
    if (n >= 4) return SameEnds<uint32_t>(x, y, n);
    for (size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return false;
    }
    return true;
}

}  // namespace same_text_detail

[[gnu::always_inline]] inline bool SameText(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    // 8 to 16 bytes (the asset names), then 4 to 7 (the kinds' names).
    if (n - 8 <= 8) return same_text_detail::SameEnds<uint64_t>(a.data(), b.data(), n);
    if (n - 4 < 4) return same_text_detail::SameEnds<uint32_t>(a.data(), b.data(), n);
    return same_text_detail::SameBytes(a.data(), b.data(), n);
}

}  // namespace AssetBundleMgr
