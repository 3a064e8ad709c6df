/*
 * Offers text, pattern, time and file helpers beside one stored value, the help user id. Absent
 * input mostly comes back as false, nothing or no action, while a bad pattern, an empty search
 * text or a failed move throws. The id lives in the preferences and in a cached copy: a read fills
 * the cache, a write updates both, and a reset drops just the copy, with one mutex held on all
 * three paths.
 */
#include "net/login/help_class.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string_view>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "runtime/core/config.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/md5.h"
#include "runtime/platform/prefs.h"
#include "runtime/pools/byte_builder.h"

const std::string HelpClass::ChineseWordPattern = "^[\\u4e00-\\u9fa5]+$";
// Takes 15 digits, or 17 digits followed by a digit, X or x. An X in 16th place fails.
const std::string HelpClass::IDCordPattern = "(^\\d{15}$)|(^\\d{18}$)|(^\\d{17}(\\d|X|x)$)";
// A 1, a digit from 3 to 9 and nine more digits, eleven in all; 12912345678 fails at its second
// digit.
const std::string HelpClass::PhoneNumberPattern = "^(1[3-9])\\d{9}$";

namespace {
std::mutex g_helpClassMutex;
std::optional<std::string> g_helpUserId;
std::string ArrayBuilder;

// Built on each call, so the key follows the current environment: number 0 gives ZBUserID0.
std::string UserIdKey() { return "ZBUserID" + std::to_string(Config::RuntimeEnv()); }
}  // namespace

bool HelpClass::IsRegexMatch(const std::optional<std::string>& checkStr, const std::string& pattern) {
    if (!checkStr || checkStr->empty()) return false;
    // ICU takes the patterns' \u escapes and matches by code point.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> re(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, status));
    if (U_FAILURE(status)) throw std::invalid_argument("IsRegexMatch: bad pattern " + pattern);
    // The matcher refers to this string and does not copy it, so it must stay alive until find has
    // run.
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(*checkStr);
    std::unique_ptr<icu::RegexMatcher> m(re->matcher(text, status));
    if (U_FAILURE(status)) throw std::invalid_argument("IsRegexMatch: bad pattern " + pattern);
    // find looks for a match at any position, so a pattern meant for the whole text needs its own
    // anchors. An error during the search gives false.
    return m->find(status) && U_SUCCESS(status);
}

int64_t HelpClass::GetTimeMilliseconds() {
    // Wall-clock time since the Unix epoch; it can jump when the device clock is set.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string HelpClass::StringToHash(const std::string& address) { return Core::MD5::AsciiShortName(address); }

std::string HelpClass::PathRemoveEnds(const std::string& path, const std::string& ends) {
    // The length test comes before the subtraction, which would wrap around for an ending longer
    // than the path.
    if (!ends.empty() && path.size() >= ends.size() && path.compare(path.size() - ends.size(), ends.size(), ends) == 0)
        return path.substr(0, path.size() - ends.size());
    return path;
}

std::optional<std::vector<std::string>> HelpClass::GetLocalDataPaths(const std::optional<std::string>& moduleDirectory) {
    if (!moduleDirectory || moduleDirectory->empty()) return std::nullopt;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(*moduleDirectory);
    if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        std::string p = e.path().string();
        if (auto pos = p.rfind('\\'); pos != std::string::npos) {
            // Composed in the shared builder; a path too long for it is rebuilt
            // as a plain string rather than failing the listing.
            const std::string_view whole(p);
            // The builder is shared, so whatever it held before is lost here. The view points into
            // p, so both pieces must be copied before p is assigned.
            Code::Texts::ByteBuilder::Reset();
            Code::Texts::ByteBuilder::Append(whole.substr(0, pos));
            Code::Texts::ByteBuilder::Append('/');
            Code::Texts::ByteBuilder::Append(whole.substr(pos + 1));
            if (Code::Texts::ByteBuilder::Overflowed()) {
                Code::Texts::ByteBuilder::Reset();
                p.replace(pos, 1, "/");
            } else {
                p = Code::Texts::ByteBuilder::ToString(0);
            }
        }
        out.push_back(std::move(p));
    }
    return out;
}

std::optional<std::string> HelpClass::StringReplace(const std::optional<std::string>& content,
                                                    const std::string& oldValue, const std::string& newValue) {
    // An empty search text would match at the same position forever, so it is refused first, even
    // when the content is absent.
    if (oldValue.empty()) throw std::invalid_argument("StringReplace: oldValue is empty");
    if (!content) return std::nullopt;
    std::string out;
    size_t from = 0;
    // The search resumes behind the match and never looks at inserted text: replacing "aa" by "b"
    // in "aaa" gives "ba".
    for (size_t at; (at = content->find(oldValue, from)) != std::string::npos; from = at + oldValue.size())
        out.append(*content, from, at - from).append(newValue);
    out.append(*content, from);
    return out;
}

std::string HelpClass::ReadHelpUserId() {
    std::lock_guard<std::mutex> lock(g_helpClassMutex);
    // An empty cached id does not count, so the preferences are asked again on the next read.
    if (g_helpUserId && !g_helpUserId->empty()) return *g_helpUserId;
    try {
        g_helpUserId = Core::Prefs::GetString(UserIdKey());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("ReadHelpUserId : ") + e.what());
    }
    return g_helpUserId.value_or("");
}

void HelpClass::WriteHelpUserId(int64_t userId) {
    if (userId == 0) return;
    std::string text = std::to_string(userId);
    std::lock_guard<std::mutex> lock(g_helpClassMutex);
    // An id equal to the cached one costs no preference write.
    if (g_helpUserId && *g_helpUserId == text) return;
    g_helpUserId = text;
    try {
        Core::Prefs::SetString(UserIdKey(), text);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("WriteHelpUserId : ") + e.what());
    }
}

void HelpClass::FileInfoMove(const std::optional<std::string>& curPath, const std::optional<std::string>& toPath) {
    if (!curPath || curPath->empty() || !toPath || toPath->empty()) return;
    const std::filesystem::path from(*curPath);
    const std::filesystem::path to(*toPath);
    // A POSIX rename silently replaces an existing file, so the target is checked beforehand.
    if (std::filesystem::exists(to))
        throw std::filesystem::filesystem_error("FileInfoMove: target exists", from, to,
                                                std::make_error_code(std::errc::file_exists));
    std::filesystem::rename(from, to);
}

bool HelpClass::SequenceCompareBytes(const std::optional<std::string>& x, const std::optional<std::string>& y) {
    if (&x == &y || (!x && !y)) return true;
    if (!x || !y) return false;
    return *x == *y;
}

bool HelpClass::IsMaxLong(int64_t num) { return num == INT64_MAX; }

std::string HelpClass::ArrayToString(const std::vector<int32_t>& array) {
    ArrayBuilder.clear();
    // The separator, a space and U+3001, follows the last number too.
    for (int32_t v : array) ArrayBuilder.append(std::to_string(v)).append(" \xE3\x80\x81");
    return ArrayBuilder;
}

std::optional<std::string> HelpClass::ByteToString(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    std::string out;
    // Decoding to UTF-16 and encoding back is what replaces the malformed bytes.
    icu::UnicodeString::fromUTF8(*bytes).toUTF8String(out);
    return out;
}

void HelpClass::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_helpClassMutex);
    g_helpUserId.reset();
}
