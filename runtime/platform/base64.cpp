/*
 * Converts bytes to padded Base64 and back with OpenSSL's block functions, checking the text first
 * because EVP_DecodeBlock is more lenient.
 */
#include "runtime/platform/base64.h"

#include <openssl/evp.h>

namespace Core {

std::string Base64::Encode(std::string_view bytes) {
    // Each started group of 3 bytes gives 4 characters: 4 bytes need 4 * (6 / 3) = 8. The NUL that
    // EVP_EncodeBlock appends lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool base = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            if (i + 2 < text.size()) return std::nullopt;
            ++pad;
        } else if (!base || pad) {
            return std::nullopt;
        }
    }
    std::string out(text.size() / 4 * 3, '\0');
    if (text.empty()) return out;
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) < pad) return std::nullopt;
    // Padding is decoded as zero bytes: "QQ==" gives n = 3 and pad = 2, leaving 1 byte.
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

}  // namespace Core
