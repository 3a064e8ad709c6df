/*
 * Keeps one process-wide list of running issue ids, which setIssue edits and the logic queries.
 * Text is checked and parsed first; then one mutex covers the list, the change flag and the cache
 * of the latest id per five-character prefix. Each change of the list ends in noteSizeLocked,
 * whose atomic length lets getIssue and the event queries answer for an empty list without
 * locking. Methods ending in Locked expect the caller to hold the mutex, which is not recursive.
 */
#include "match3/core/issue_registry.h"

#include <algorithm>
#include <charconv>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {
bool parseId(std::string_view text, int32_t& out) {
    if (text.empty()) return false;
    // std::from_chars alone would accept a leading minus, so "-9011100" has to be stopped here.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // Overflow comes back as an error code, so "99999999999" is refused rather than wrapped.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool startsWith(int32_t id, std::string_view prefix) {
    std::string s = std::to_string(id);
    return s.compare(0, prefix.size(), prefix) == 0 && s.size() >= prefix.size();
}

const std::string kLongTask = std::to_string(static_cast<int32_t>(ActivityId::LongTaskEvent));
}  // namespace

void IssueRegistry::setIssue(std::string_view text, bool add) {
    if (text.size() < 6) {
        Match3LogBridge::LogError("setIssue id Length is Error! id is  " + std::string(text));
        return;
    }
    int32_t id = 0;
    if (!parseId(text, id)) {
        Match3LogBridge::LogError("setIssue id is not a number! id is  " + std::string(text));
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto pos = std::find(_issueList.begin(), _issueList.end(), id);
    const bool registered = pos != _issueList.end();
    if (add) {
        if (registered) return;
        issueChange = true;
        // Must run before the push, or the new id would be dropped by its own prefix. With
        // 901110003 and 901360001 listed, adding 901110005 leaves 901360001, 901110005.
        if (text.substr(0, kLongTask.size()) == kLongTask) cleanLongTaskEventLocked();
        _issueList.push_back(id);
        std::string prefix(text.substr(0, 5));
        auto cached = issueUniqueCache.find(prefix);
        if (cached != issueUniqueCache.end() && cached->second != id) {
            // The cached id may already have left the list, since neither a removal nor the
            // long-task cleanup touches the cache; hence the search before the erase.
            auto old = std::find(_issueList.begin(), _issueList.end(), cached->second);
            if (old != _issueList.end()) _issueList.erase(old);
        }
        issueUniqueCache[prefix] = id;
        noteSizeLocked();
    } else if (registered) {
        issueChange = true;
        _issueList.erase(pos);
        noteSizeLocked();
    }
}

std::vector<int32_t> IssueRegistry::getIssue() {
    if (size_.load(std::memory_order_acquire) == 0) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    return _issueList;
}

bool IssueRegistry::getIssueChange() {
    std::lock_guard<std::mutex> lock(mutex_);
    return issueChange;
}

void IssueRegistry::ResetIssueChange() {
    std::lock_guard<std::mutex> lock(mutex_);
    issueChange = false;
}

void IssueRegistry::cleanLongTaskEvent() {
    std::lock_guard<std::mutex> lock(mutex_);
    cleanLongTaskEventLocked();
}

void IssueRegistry::cleanLongTaskEventLocked() {
    // Goes backwards so that an erase shifts only elements already checked.
    for (size_t i = _issueList.size(); i-- > 0;) {
        if (startsWith(_issueList[i], kLongTask)) _issueList.erase(_issueList.begin() + static_cast<long>(i));
    }
    noteSizeLocked();
}

bool IssueRegistry::anyStartsWithLocked(std::string_view prefix) {
    for (int32_t id : _issueList) {
        if (startsWith(id, prefix)) return true;
    }
    return false;
}

bool IssueRegistry::anyInRangeLocked(int64_t base) {
    for (int32_t id : _issueList) {
        // Widened to 64 bits so the subtraction cannot overflow. Base 901140000 covers ids
        // 901140000 to 901149999.
        int64_t d = static_cast<int64_t>(id) - base;
        if (d >= 0 && d < 10000) return true;
    }
    return false;
}

bool IssueRegistry::isNeedActivityEffect() {
    // No longer int32 can begin with these nine digits (9011100050 is already too large), so the
    // prefix matches id 901110005 alone.
    static const std::string prefix = std::to_string(static_cast<int32_t>(ActivityId::LongTaskEvent5));
    if (size_.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return anyStartsWithLocked(prefix);
}

bool IssueRegistry::IsOpenCatDogRankEvent() {
    if (size_.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return anyInRangeLocked(901140000);
}

bool IssueRegistry::IsOpenPaperAirPlaneEvent() {
    if (size_.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return anyInRangeLocked(901360000);
}

void IssueRegistry::ResetForTest() {
    std::lock_guard<std::mutex> lock(mutex_);
    _issueList.clear();
    issueUniqueCache.clear();
    issueChange = false;
    noteSizeLocked();
}

}  // namespace Core
