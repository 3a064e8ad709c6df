#pragma once
// MD5 texts of content files: 32 lower-case hexadecimal digits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace AssetBundleMgr {

class Md5Utility {
public:
    static std::string GetMd5FromString(std::string_view text);  // of its UTF-8 bytes
    static std::string GetMd5FromBytes(std::span<const uint8_t> bytes);
    // nullopt when no file exists at the path; a read error throws.
    static std::optional<std::string> GetMd5FromFile(const std::string& path);
    // Digest bytes as two lower-case hexadecimal digits each.
    static std::string GetMd5FromHash(std::span<const uint8_t> digest);
};

}  // namespace AssetBundleMgr
