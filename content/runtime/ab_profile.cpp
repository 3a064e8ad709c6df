/*
 * Keeps the configured root folder name and does the arithmetic on dotted version texts. Comparing
 * splits both texts at the dots and parses parts in pairs until two differ. The cutting helpers
 * work on the text alone and do not check that parts are numbers.
 */
#include "content/runtime/ab_profile.h"

#include <charconv>
#include <vector>

#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

namespace {
// Empty parts are kept: 1..2 gives three parts and an empty text gives one empty part, so Number
// can reject them.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Parsing must use up the whole part: 3b stops at the b and is refused, as are a sign and a value
// too large for 64 bits.
uint64_t Number(const std::string& part, const std::string& version) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size())
        throw VersionFormatError("version \"" + version + "\": part \"" + part + "\" is not a number");
    return value;
}
}  // namespace

std::string AbProfile::GetRootFolder() { return _rootFolder.empty() ? DefaultRootFolder : _rootFolder; }
void AbProfile::SetRootFolder(std::string name) { _rootFolder = std::move(name); }

int32_t AbProfile::CompareVersion(const std::string& a, const std::string& b) {
    Debug::Log("Version Compare:" + a + " v2:" + b);
    const auto pa = Split(a), pb = Split(b);
    // 1.10 against 1.9 gives 1, because 10 > 9 as numbers. The loop stops at the first difference,
    // so 2.x against 1.0 gives 1 and the x is never parsed.
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const uint64_t x = i < pa.size() ? Number(pa[i], a) : 0;
        const uint64_t y = i < pb.size() ? Number(pb[i], b) : 0;
        if (x != y) return x > y ? 1 : -1;
    }
    return 0;
}

std::optional<int32_t> AbProfile::TryCompareVersion(const std::string& a, const std::string& b) {
    try {
        return CompareVersion(a, b);
    } catch (const VersionFormatError& e) {
        Debug::LogError(std::string("Version Compare failed: ") + e.what());
        return std::nullopt;
    }
}

// 1.2.3 becomes 0.2.3 without its header, 1.2.0 without its footer and 0.2.0 without both. A text
// with no dot becomes 0.
std::string AbProfile::GetVersion(const std::string& v, bool ignoreHeader, bool ignoreFooter) {
    std::string out = v;
    if (ignoreHeader) {
        size_t dot = out.find('.');
        out = dot == std::string::npos ? "0" : "0." + out.substr(dot + 1);
    }
    if (ignoreFooter) {
        size_t dot = out.rfind('.');
        out = dot == std::string::npos ? "0" : out.substr(0, dot) + ".0";
    }
    return out;
}

std::string AbProfile::SubVersion(const std::string& v, int32_t start, int32_t length) {
    const auto parts = Split(v);
    std::string out;
    if (start < 0) start = 0;
    size_t end = parts.size();
    if (length > 0 && static_cast<size_t>(start) + static_cast<size_t>(length) < parts.size())
        end = static_cast<size_t>(start) + static_cast<size_t>(length);
    for (size_t i = static_cast<size_t>(start); i < end; ++i) out += (out.empty() && i == static_cast<size_t>(start) ? "" : ".") + parts[i];
    return out;
}

}  // namespace AssetBundleMgr
