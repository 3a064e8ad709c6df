#pragma once
// A calendar date and time of day with millisecond resolution, as the log
// lines, file names and time stamps of the core use it.

#include <cstdint>

namespace Global {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    DateTime() = default;
    // Milliseconds since 1970-01-01 00:00:00 of this value's own clock face
    // (UTC for Utc values, the local wall clock for Local values).
    static DateTime FromUnixMs(int64_t ms, DateTimeKind kind) { return DateTime(ms, kind); }
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    // From the installed wall clock.
    static DateTime Now();
    static DateTime UtcNow();

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    DateTimeKind Kind() const { return kind_; }
    int64_t FaceMs() const { return ms_; }

    // Unspecified values count as local when made universal and as universal when made local.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    DateTime AddMilliseconds(int64_t ms) const { return DateTime(ms_ + ms, kind_); }

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ms_ == b.ms_ && a.kind_ == b.kind_; }

private:
    DateTime(int64_t ms, DateTimeKind kind) : ms_(ms), kind_(kind) {}
    int64_t ms_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace Global
