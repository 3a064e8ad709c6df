/*
 * Decodes UTF-8 through one sequence reader shared by the validator and the converter. The
 * validator stops at the first malformed sequence, while the converter writes a replacement unit
 * and goes on, so both agree on what is well formed.
 */
#include "runtime/platform/text_utf.h"

namespace Core {

namespace {
// The length of the well-formed sequence at s[i] and its code point, or 0.
size_t Sequence(std::string_view s, size_t i, char32_t& cp) {
    const size_t n = s.size();
    // Tests the bound before reading, so a sequence cut off at the end of the text is rejected
    // without reading past it.
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0u) == 0x80u; };
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // Lead bytes 0xC0 and 0xC1 could only begin overlong ASCII, so the range starts at 0xC2. C3 A9
    // gives (3 << 6) | 0x29 = 0xE9.
    if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
        cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
        char32_t v = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                     (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        if (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF)) return 0;
        cp = v;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        char32_t v = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                     ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                     (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        if (v < 0x10000 || v > 0x10FFFF) return 0;
        cp = v;
        return 4;
    }
    return 0;
}
}  // namespace

bool IsValidUtf8(std::string_view s) {
    char32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        size_t len = Sequence(s, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // No sequence yields more units than it has bytes, so this is enough room.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0xFFFD;
        size_t len = Sequence(s, i, cp);
        if (len == 0) {
            // Skipping a single byte lets the next one start a sequence of its own: E2 41 gives
            // U+FFFD and then A.
            cp = 0xFFFD;
            len = 1;
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

}  // namespace Core
