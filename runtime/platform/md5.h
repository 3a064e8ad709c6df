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
};

}  // namespace Core
