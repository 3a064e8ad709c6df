#pragma once
// Standard Base64 (with padding) of bytes, and back.

#include <optional>
#include <string>
#include <string_view>

namespace Core {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // None for text that is not padded standard Base64.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace Core
