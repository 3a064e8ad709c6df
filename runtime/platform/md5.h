#pragma once
// MD5 digests as 32 uppercase hexadecimal digits.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Core {

class MD5 {
public:
    static std::string FromBytes(std::span<const std::byte> bytes);
    // Digest of the UTF-8 bytes of the text.
    static std::string FromString(std::string_view text);
    // nullopt when no file exists at the path; a read error throws.
    static std::optional<std::string> FromFile(const std::string& path);
    // The cached-picture name of a text: the text as ASCII (a character
    // outside it is one '?' per UTF-16 unit), its digest in lower-case
    // hexadecimal over the first 15 bytes (30 digits). Names already stored on
    // devices are made this way.
    static std::string AsciiShortName(std::string_view text);
};

}  // namespace Core
