/*
 * Turns text, bytes or a file into lower-case MD5 text through Core::MD5, and fills a download
 * entry from a built file. GetMd5FromHash hashes nothing: it only formats digest bytes it is
 * given. No state is kept between calls.
 */
#include "content/runtime/md5_utility.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <filesystem>

#include "runtime/platform/md5.h"

namespace AssetBundleMgr {

namespace {
std::string Md5UtilityLower(std::string s) {
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
    // which a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

std::string Md5Utility::GetMd5FromString(std::string_view text) { return Md5UtilityLower(Core::MD5::FromString(text)); }

std::string Md5Utility::GetMd5FromBytes(std::span<const uint8_t> bytes) {
    return Md5UtilityLower(Core::MD5::FromBytes(std::as_bytes(bytes)));
}

std::optional<std::string> Md5Utility::GetMd5FromFile(const std::string& path) {
    auto digest = Core::MD5::FromFile(path);
    if (!digest) return std::nullopt;
    return Md5UtilityLower(*digest);
}

std::string Md5Utility::GetMd5FromHash(std::span<const uint8_t> digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (uint8_t b : digest) {
        // High half first: byte 0x3A appends kHex[3], then kHex[10], giving "3a".
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

DownloadFileInfo Md5Utility::GenerateFileInfo(const std::string& buildPath, std::optional<std::string> localPath) {
    DownloadFileInfo info;
    info.absolutePath = buildPath;
    info.relativePath = localPath ? *localPath : std::filesystem::path(buildPath).filename().string();
    std::error_code ec;
    // With ec a failure does not throw, so the entry returns with just its paths filled in.
    const auto size = std::filesystem::file_size(buildPath, ec);
    if (ec) return info;
    // Content files listed for download stay below 2 GiB.
    info.size = size > static_cast<std::uintmax_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
    // A file that vanishes after the size was read gives an empty text here.
    info.md5 = GetMd5FromFile(buildPath).value_or("");
    return info;
}

}  // namespace AssetBundleMgr
