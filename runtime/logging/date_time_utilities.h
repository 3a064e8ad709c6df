#pragma once
// Conversions between dates and Unix time stamps.

#include <cstdint>

#include "runtime/logging/date_time.h"

class DateTimeUtilities {
public:
    // 1970-01-01 00:00:00 UTC.
    static Global::DateTime timeStampStartTime() {
        return Global::DateTime::FromUnixMs(0, Global::DateTimeKind::Utc);
    }
    // Whole seconds (cut toward zero) from the epoch to the date made universal.
    static int64_t DateTimeToTimeStamp(const Global::DateTime& dateTime);
    static int64_t DateTimeToLongTimeStamp(const Global::DateTime& dateTime);
    static int64_t CurrentUnixMs();
    // The epoch plus the seconds (milliseconds), in local time.
    static Global::DateTime TimeStampToDateTime(int64_t timeStamp);
    static Global::DateTime LongTimeStampToDateTime(int64_t longTimeStamp);
};
