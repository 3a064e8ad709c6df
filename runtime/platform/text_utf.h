#pragma once
// UTF-8 to UTF-16 conversion for hashes defined over UTF-16 code units.
// Malformed input decodes to U+FFFD per bad byte sequence.

#include <string>
#include <string_view>

namespace Core {

std::u16string Utf8ToUtf16(std::string_view utf8);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace Core
