/*
 * Runs a table of formats, arguments and expected texts through StringFormat::Format, then a set
 * of malformed formats that have to throw. The expected texts pin down rounding, the switch to
 * exponent form, padding and date fields, so a change there shows up as a failing row.
 */
#include "runtime/logging/string_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Global::DateTime;
using Global::DateTimeKind;
using Global::FormatArg;
using Global::FormatException;
using Global::StringFormat;

namespace {
namespace string_format_test {

// args keeps its own values, while both texts point at literals that last for the whole run.
struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(StringFormat, Placeholders) {
    DateTime t = DateTime::FromParts(2026, 12, 18, 10, 59, 33, 123, DateTimeKind::Local);
    // Single-digit fields and 6 ms make padding and the cutting of fractions visible: ss.ff gives
    // "05.00".
    DateTime morning = DateTime::FromParts(2026, 1, 2, 3, 4, 5, 6, DateTimeKind::Local);
    const std::vector<Case> cases = {
        {"{0}::{1}", {"Net", "hi"}, "Net::hi"},
        {"{1}{0}{1}", {1, 2}, "212"},
        {"{{0}} {0}", {5}, "{0} 5"},
        {"[{0,4}][{0,-4}]", {7}, "[   7][7   ]"},
        {"{0:X2}{1:X2}{2:X2}{3:X2}", {255, 128, 0, 255}, "FF8000FF"},
        {"{0:X}", {-1}, "FFFFFFFF"},
        {"{0:x4}", {uint8_t{10}}, "000a"},
        {"{0:D3}", {-7}, "-007"},
        {"{0:F2}", {25.0f}, "25.00"},
        {"{0:F2}", {0.125}, "0.13"},
        {"{0:F2}", {2.675}, "2.67"},
        {"{0:F2}", {-0.001}, "0.00"},
        {"{0:F7}", {0.0123456}, "0.0123456"},
        {"{0:F0}", {2.5}, "3"},
        {"{0:N2}", {1234567.891}, "1,234,567.89"},
        {"{0:P1}", {0.256}, "25.6 %"},
        {"{0:0.00}", {3.14159}, "3.14"},
        {"{0:#,##0}", {12345}, "12,345"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {1.0 / 3}, "0.3333333333333333"},
        {"{0}", {1e20}, "1E+20"},
        {"{0}", {0.00001}, "1E-05"},
        {"{0}", {12345678.0f}, "12345678"},
        {"{0}", {1e7f}, "1E+07"},
        {"{0}", {0.0001}, "0.0001"},
        {"{0}", {1e15}, "1E+15"},
        {"{0}", {-2.5}, "-2.5"},
        {"{0}", {true}, "True"},
        {"{0}{1}", {'c', nullptr}, "c"},
        {"{0:HH:mm:ss.fff} ", {t}, "10:59:33.123 "},
        {"{0:yyyy-MM-dd-HH:mm:ss.fff} ", {t}, "2026-12-18-10:59:33.123 "},
        {"{0:yyyy-MM-dd}", {morning}, "2026-01-02"},
        {"{0:s}", {morning}, "2026-01-02T03:04:05"},
        {"{0:h:m:s tt}", {morning}, "3:4:5 AM"},
        {"{0:'at' HH\\h}", {morning}, "at 03h"},
        {"{0:ss.ff}", {morning}, "05.00"},
    };
    // The format is printed with a failure, since the rows have no name of their own.
    for (const auto& c : cases) EXPECT_EQ(StringFormat::Format(c.format, c.args), c.expected) << c.format;
}

TEST(StringFormat, MalformedFormatsThrow) {
    // One argument is passed, so "{1}" fails for a missing argument and the rest for their syntax.
    for (const char* f : {"{", "}", "{0", "{a}", "{1}", "{0,}", "{0:F2", "x}y"})
        EXPECT_THROW(StringFormat::Format(f, {1}), FormatException) << f;
    // Q passes as a letter spec in StandardSpec and is refused by the formatter's default case.
    EXPECT_THROW(StringFormat::Format("{0:Q}", {1}), FormatException);
}

}  // namespace string_format_test
}  // namespace
