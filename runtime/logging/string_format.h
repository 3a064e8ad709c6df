#pragma once
// Composite formatting with numbered placeholders, as the core's log and
// report texts use them: "{0}", "{1,-8}", "{0:X2}", "{2:F2}",
// "{0:HH:mm:ss.fff}", "{0:yyyy-MM-dd}"; "{{" and "}}" are literal braces.
// Numbers use the invariant culture. A malformed format or a placeholder
// without an argument throws FormatException.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "runtime/logging/date_time.h"

namespace Global {

class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of a composite format: a number, bool, character, text or date.
class FormatArg {
public:
    FormatArg() : v_(std::monostate{}) {}
    FormatArg(std::nullptr_t) : v_(std::monostate{}) {}
    FormatArg(bool b) : v_(b) {}
    FormatArg(char c) : v_(c) {}
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
    FormatArg(I i) {
        if constexpr (std::is_signed_v<I>)
            v_ = Signed{static_cast<int64_t>(i), static_cast<int>(sizeof(I) * 8)};
        else
            v_ = Unsigned{static_cast<uint64_t>(i), static_cast<int>(sizeof(I) * 8)};
    }
    FormatArg(float f) : v_(f) {}
    FormatArg(double d) : v_(d) {}
    FormatArg(const char* s) : v_(std::string(s ? s : "")) {}
    FormatArg(std::string_view s) : v_(std::string(s)) {}
    FormatArg(const std::string& s) : v_(s) {}
    FormatArg(std::string&& s) : v_(std::move(s)) {}
    FormatArg(const DateTime& d) : v_(d) {}

    // The text of the value with an optional format (what "{0:fmt}" gives).
    std::string ToText(std::string_view format = {}) const;

    struct Signed {
        int64_t value;
        int bits;
    };
    struct Unsigned {
        uint64_t value;
        int bits;
    };

private:
    std::variant<std::monostate, bool, char, Signed, Unsigned, float, double, std::string, DateTime> v_;
};

class StringFormat {
public:
    static std::string Format(std::string_view format, std::span<const FormatArg> args);
    static std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
        return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
    }

    // The parts, for callers that format one value.
    static std::string FormatDateTime(const DateTime& d, std::string_view format);
    static std::string FormatDouble(double v, std::string_view format, bool isSingle);
    static std::string FormatInteger(int64_t v, bool isNegative, uint64_t magnitude, int bits, std::string_view format);
};

}  // namespace Global
