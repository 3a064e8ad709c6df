/*
 * Turns a millisecond count since 1970 into calendar fields and back, with std::chrono doing the
 * calendar part. A value holds the reading of its own clock face plus a kind, so the field getters
 * apply no offset; Now and the two conversions ask the installed wall clock for one. Each getter
 * splits the count afresh into whole days and the rest of the day.
 */
#include "runtime/logging/date_time.h"

#include <chrono>

#include "runtime/logging/wall_clock.h"

namespace Global {
namespace {
constexpr int64_t kMsPerDay = 86400000;

// Rounds down where plain division cuts toward zero, so times before 1970 fall on the right day:
// -1 ms gives day -1, and MsOfDay then yields 86399999, which is 23:59:59.999.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::chrono::year_month_day Ymd(int64_t ms) {
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{FloorDiv(ms, kMsPerDay)}}};
}
int64_t MsOfDay(int64_t ms) { return ms - FloorDiv(ms, kMsPerDay) * kMsPerDay; }
}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
    using namespace std::chrono;
    auto days = sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                         std::chrono::day{static_cast<unsigned>(day)}};
    int64_t ms = static_cast<int64_t>(days.time_since_epoch().count()) * kMsPerDay;
    // Added without a range check, so hour 24 gives midnight of the next day.
    ms += ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return DateTime(ms, kind);
}

DateTime DateTime::UtcNow() { return DateTime(WallClock::Current().UtcNowMs(), DateTimeKind::Utc); }

DateTime DateTime::Now() {
    IWallClock& c = WallClock::Current();
    // Read once, so the offset belongs to the same instant as the time.
    int64_t utc = c.UtcNowMs();
    return DateTime(utc + c.LocalOffsetMs(utc), DateTimeKind::Local);
}

int DateTime::Year() const { return static_cast<int>(Ymd(ms_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(Ymd(ms_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(Ymd(ms_).day())); }
int DateTime::Hour() const { return static_cast<int>(MsOfDay(ms_) / 3600000); }
int DateTime::Minute() const { return static_cast<int>(MsOfDay(ms_) / 60000 % 60); }
int DateTime::Second() const { return static_cast<int>(MsOfDay(ms_) / 1000 % 60); }
int DateTime::Millisecond() const { return static_cast<int>(MsOfDay(ms_) % 1000); }

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    IWallClock& c = WallClock::Current();
    // The offset belongs to the UTC instant; one correction step finds it.
    int64_t guess = ms_ - c.LocalOffsetMs(ms_);
    return DateTime(ms_ - c.LocalOffsetMs(guess), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(ms_ + WallClock::Current().LocalOffsetMs(ms_), DateTimeKind::Local);
}

}  // namespace Global
