#pragma once
// MD5 texts of content files: 32 lower-case hexadecimal digits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "content/runtime/bundle_infos.h"

namespace AssetBundleMgr {

class Md5Utility {
public:
    static std::string GetMd5FromString(std::string_view text);  // of its UTF-8 bytes
    static std::string GetMd5FromBytes(std::span<const uint8_t> bytes);
    // nullopt when no file exists at the path; a read error throws.
    static std::optional<std::string> GetMd5FromFile(const std::string& path);
    // Digest bytes as two lower-case hexadecimal digits each.
    static std::string GetMd5FromHash(std::span<const uint8_t> digest);
    // A file's size and MD5 with its paths: the built file's path and its
    // path under the content root (its file name when none is given).
    // Size 0 and no MD5 for a missing file.
    static DownloadFileInfo GenerateFileInfo(const std::string& buildPath, std::optional<std::string> localPath = {});
};

}  // namespace AssetBundleMgr
