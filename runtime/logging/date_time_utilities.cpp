/*
 * Both directions pass through the UTC clock face: a date is made universal before its
 * milliseconds are read, and a stamp becomes a Utc value first so that ToLocalTime applies the
 * offset.
 */
#include "runtime/logging/date_time_utilities.h"

using Global::DateTime;
using Global::DateTimeKind;

int64_t DateTimeUtilities::DateTimeToTimeStamp(const DateTime& d) { return d.ToUniversalTime().FaceMs() / 1000; }

int64_t DateTimeUtilities::DateTimeToLongTimeStamp(const DateTime& d) { return d.ToUniversalTime().FaceMs(); }

int64_t DateTimeUtilities::CurrentUnixMs() { return DateTimeToLongTimeStamp(DateTime::UtcNow()); }

DateTime DateTimeUtilities::TimeStampToDateTime(int64_t ts) {
    return DateTime::FromUnixMs(ts * 1000, DateTimeKind::Utc).ToLocalTime();
}

DateTime DateTimeUtilities::LongTimeStampToDateTime(int64_t ms) {
    return DateTime::FromUnixMs(ms, DateTimeKind::Utc).ToLocalTime();
}
