#pragma once
// The event issues currently running (ids such as 901110005: a five-digit
// event id, then the issue's number). Set by the host between levels, read by
// the logic; process-wide.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Core {

enum class ActivityId : int32_t {
    LongTaskEvent = 90111,
    CatDogRankEvent = 90114,
    PaperAirplane = 90136,
    LongTaskEvent1 = 901110001,
    LongTaskEvent2 = 901110002,
    LongTaskEvent3 = 901110003,
    LongTaskEvent4 = 901110004,
    LongTaskEvent5 = 901110005,
    LongTaskEvent6 = 901110006,
    LongTaskEvent7 = 901110007,
    LongTaskEvent8 = 901110008,
    LongTaskEvent9 = 901110009,
    LongTaskEvent10 = 901110010,
};

class IssueRegistry {
public:
    // Registers (add) or removes an issue given as decimal text. Text shorter
    // than 6 characters or not a decimal int32 is logged and ignored.
    static void setIssue(std::string_view text, bool add);
    static std::vector<int32_t> getIssue();
    static std::vector<int32_t> issueList() { return getIssue(); }
    static bool getIssueChange();
    static void ResetIssueChange();
    // Drops every issue of the long-task event, scanning from the end.
    static void cleanLongTaskEvent();

    static bool isNeedActivityEffect();
    static bool IsOpenCatDogRankEvent();
    static bool IsOpenPaperAirPlaneEvent();

    // Test support.
    static void ResetForTest();

private:
    static void cleanLongTaskEventLocked();
    // Publishes the list's length after a change under the lock.
    static void noteSizeLocked() { size_.store(_issueList.size(), std::memory_order_release); }
    static bool anyStartsWithLocked(std::string_view prefix);
    static bool anyInRangeLocked(int64_t base);

    static inline std::mutex mutex_;
    static inline std::vector<int32_t> _issueList;
    static inline std::unordered_map<std::string, int32_t> issueUniqueCache;
    static inline bool issueChange = false;
    // The list's length, read without the lock: the logic asks on every
    // destroyed piece, and most levels run with no issue at all.
    static inline std::atomic<size_t> size_{0};
};

}  // namespace Core
