/*
 * Turns format texts and typed arguments into strings in the style of .NET composite formatting.
 * Format scans the text, reads a placeholder's index, alignment and spec, and asks the argument
 * for its text; the visitor in ToText picks the formatter for the stored type. Numeric formatters
 * first ask StandardSpec whether the spec is a letter with an optional precision and otherwise
 * treat it as a custom pattern. Fixed-point and custom output is built from unsigned digits, with
 * the minus sign added last. No state is kept between calls.
 */
#include "runtime/logging/string_format.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Global {
namespace {

[[noreturn]] void BadFormat() { throw FormatException("Input string was not in a correct format."); }

// Parses a standard numeric format "C" or "Cnn"; false for a custom format.
bool StandardSpec(std::string_view f, char& kind, int& precision) {
    // An empty spec means G without a precision; -1 marks a missing precision, so that callers can
    // tell "F" (two decimals by default) from "F0".
    if (f.empty()) {
        kind = 'G';
        precision = -1;
        return true;
    }
    if (!std::isalpha(static_cast<unsigned char>(f[0]))) return false;
    precision = -1;
    if (f.size() > 1) {
        int p = 0;
        for (size_t i = 1; i < f.size(); ++i) {
            // A letter followed by something other than digits is not a standard spec; false sends
            // it on to CustomNumber, which rejects letters.
            if (!std::isdigit(static_cast<unsigned char>(f[i]))) return false;
            p = p * 10 + (f[i] - '0');
            // Checked after each digit, so p cannot overflow, and callers can size buffers from a
            // precision of at most 999.
            if (p > 999) BadFormat();
        }
        precision = p;
    }
    kind = f[0];
    return true;
}

// Expects bare digits without sign or point. A comma follows a digit when the count of digits left
// is a positive multiple of three: in "12345" three are left after the 2, giving "12,345".
std::string Group(std::string_view intDigits) {
    std::string out;
    size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i) {
        out += intDigits[i];
        size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Decimal digits of |v| with exactly `decimals` fraction digits, rounded half
// away from zero on the exact binary value.
std::string FixedDigits(double v, int decimals) {
    v = std::fabs(v);
    // 25 digits more than asked for are produced, so the digit that decides the rounding is a
    // digit of the stored value and not an already rounded one: 2.675 is stored as 2.67499..., so
    // two decimals give 2.67, while 0.125 is exact and gives 0.13.
    int extra = 25;
    std::vector<char> buf(static_cast<size_t>(decimals + extra) + 400);
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals + extra);
    if (res.ec != std::errc()) BadFormat();
    std::string s(buf.data(), res.ptr);
    size_t dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = s.substr(dot + 1);
    bool roundUp = frac[decimals] >= '5';
    std::string digits = intPart + frac.substr(0, decimals);
    if (roundUp) {
        // Carries the rounding leftwards through the nines; if it runs off the front, a leading 1
        // is added. 9.5 with no decimals: the 9 becomes 0, then "10".
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    // Counted from the right, because a carry may have made the integer part one digit longer.
    size_t intLen = digits.size() - decimals;
    std::string out = digits.substr(0, intLen);
    if (decimals > 0) out += "." + digits.substr(intLen);
    return out;
}

bool AllZero(std::string_view s) {
    for (char c : s)
        if (c != '0' && c != '.' && c != ',') return false;
    return true;
}

// The sign does not count towards minDigits: -5 with two digits gives "-05".
std::string ExponentText(int e, int minDigits, bool plus) {
    std::string d = std::to_string(std::abs(e));
    while (static_cast<int>(d.size()) < minDigits) d.insert(d.begin(), '0');
    return (e < 0 ? "-" : (plus ? "+" : "")) + d;
}

// Shortest round-trip text, switching to exponent form the way .NET does.
std::string ShortestText(double v, bool isSingle) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    char buf[64];
    // A float arrives widened to double; it is narrowed again so the shortest digits are those of
    // the float, "0.1" and not the longer digits of its double value.
    auto res = isSingle ? std::to_chars(buf, buf + sizeof(buf), static_cast<float>(v), std::chars_format::scientific)
                        : std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::scientific);
    std::string s(buf, res.ptr);
    bool neg = s[0] == '-';
    if (neg) s.erase(0, 1);
    size_t ePos = s.find('e');
    int exp = std::stoi(s.substr(ePos + 1));
    std::string mant = s.substr(0, ePos);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    // Plain notation holds up to 15 integer digits, 7 for a float, or more if the number really
    // has more digits: 12345678.0f has eight and stays plain, 1e7f has one and becomes "1E+07".
    int limit = std::max(static_cast<int>(digits.size()), isSingle ? 7 : 15);
    std::string out;
    if (exp >= limit || exp < -4) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + ExponentText(exp, 2, true);
    } else if (exp >= 0) {
        // Too few digits to reach the point are filled up with zeros: digits "25" with exponent 3
        // give "2500".
        if (static_cast<int>(digits.size()) <= exp + 1) {
            out = digits + std::string(exp + 1 - digits.size(), '0');
        } else {
            out = digits.substr(0, exp + 1) + "." + digits.substr(exp + 1);
        }
    } else {
        out = "0." + std::string(-exp - 1, '0') + digits;
    }
    return neg ? "-" + out : out;
}

// Custom numeric formats made of 0, #, a decimal point and group commas.
std::string CustomNumber(double v, std::string_view f) {
    size_t dot = f.find('.');
    std::string_view ip = f.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view{} : f.substr(dot + 1);
    for (char c : f)
        if (c != '0' && c != '#' && c != '.' && c != ',') BadFormat();
    int minInt = 0;
    bool grouping = false;
    for (char c : ip) {
        if (c == '0') ++minInt;
        if (c == ',') grouping = true;
    }
    // A 0 is a digit that must appear, a # one that may: "0.0#" gives minFrac 1 and maxFrac 2, so
    // 1.5 is first "1.50" and then cut back to "1.5".
    int minFrac = 0, maxFrac = 0;
    for (char c : fp) {
        if (c == '0') ++minFrac, ++maxFrac;
        else if (c == '#') ++maxFrac;
    }
    std::string fixed = FixedDigits(v, maxFrac);
    size_t d = fixed.find('.');
    std::string intDigits = fixed.substr(0, d);
    std::string frac = d == std::string::npos ? "" : fixed.substr(d + 1);
    while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0') frac.pop_back();
    // Leading zeros go first, then the pattern's own minimum is padded back, so 0.5 under "#.0"
    // gives ".5".
    size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? "" : intDigits.substr(nz);
    while (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(intDigits.begin(), '0');
    std::string out = grouping ? Group(intDigits) : intDigits;
    if (!frac.empty()) out += "." + frac;
    if (out.empty()) out = "0";
    // Added after padding and grouping so the sign takes no digit place: -5 under "00" is "-05".
    if (v < 0 && !AllZero(out)) out.insert(out.begin(), '-');
    return out;
}

std::string Pad2(int v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

// Works from sign and magnitude, since the magnitude of the smallest 64-bit value does not fit a
// signed integer. A custom pattern goes through double, which holds integers exactly up to 2^53.
std::string StringFormat::FormatInteger(int64_t, bool neg, uint64_t mag, int bits, std::string_view format) {
    char kind;
    int prec;
    if (!StandardSpec(format, kind, prec)) return CustomNumber(neg ? -static_cast<double>(mag) : static_cast<double>(mag), format);
    std::string sign = neg ? "-" : "";
    switch (kind) {
        case 'G': case 'g': case 'D': case 'd': {
            std::string s = std::to_string(mag);
            // Zeros go in before the sign is set in front: -7 under D3 is "-007".
            if ((kind == 'D' || kind == 'd') && prec > 0)
                while (static_cast<int>(s.size()) < prec) s.insert(s.begin(), '0');
            return sign + s;
        }
        case 'X': case 'x': {
            uint64_t bitsVal = mag;
            if (neg) {
                bitsVal = ~mag + 1;  // two's complement of the argument's own width
                // Cuts the 64-bit complement to the argument's width: -1 as a 32-bit value gives
                // FFFFFFFF. A shift by 64 would be undefined, so the full width skips the mask.
                if (bits < 64) bitsVal &= (uint64_t{1} << bits) - 1;
            }
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof(buf), bitsVal, 16);
            std::string s(buf, r.ptr);
            if (kind == 'X')
                for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            while (prec > 0 && static_cast<int>(s.size()) < prec) s.insert(s.begin(), '0');
            return s;
        }
        case 'F': case 'f': case 'N': case 'n': {
            int p = prec < 0 ? 2 : prec;
            std::string s = std::to_string(mag);
            if (kind == 'N' || kind == 'n') s = Group(s);
            if (p > 0) s += "." + std::string(p, '0');
            return sign + s;
        }
        case 'P': case 'p':
        case 'E': case 'e':
            return FormatDouble(neg ? -static_cast<double>(mag) : static_cast<double>(mag), format, false);
        default: BadFormat();
    }
}

std::string StringFormat::FormatDouble(double v, std::string_view format, bool isSingle) {
    char kind;
    int prec;
    if (!StandardSpec(format, kind, prec)) return CustomNumber(v, format);
    if (std::isnan(v) || std::isinf(v)) return ShortestText(v, isSingle);
    switch (kind) {
        case 'G': case 'g': case 'R': case 'r':
            if (prec <= 0 || kind == 'R' || kind == 'r') return ShortestText(v, isSingle);
            {
                std::vector<char> buf(static_cast<size_t>(prec) + 400);
                int n = std::snprintf(buf.data(), buf.size(), "%.*G", prec, v);
                return std::string(buf.data(), static_cast<size_t>(std::max(n, 0)));
            }
        case 'F': case 'f': case 'N': case 'n': {
            int p = prec < 0 ? 2 : prec;
            std::string s = FixedDigits(v, p);
            if (kind == 'N' || kind == 'n') {
                size_t d = s.find('.');
                s = Group(s.substr(0, d)) + (d == std::string::npos ? "" : s.substr(d));
            }
            if (v < 0 && !AllZero(s)) s.insert(s.begin(), '-');
            return s;
        }
        case 'P': case 'p': {
            int p = prec < 0 ? 2 : prec;
            std::string s = FixedDigits(v * 100.0, p);
            if (v < 0 && !AllZero(s)) s.insert(s.begin(), '-');
            return s + " %";
        }
        case 'E': case 'e': {
            int p = prec < 0 ? 6 : prec;
            std::vector<char> buf(static_cast<size_t>(p) + 400);
            int n = std::snprintf(buf.data(), buf.size(), "%.*e", p, v);
            std::string s(buf.data(), static_cast<size_t>(std::max(n, 0)));
            size_t ePos = s.find('e');
            int exp = std::stoi(s.substr(ePos + 1));
            // printf writes at least two exponent digits; the tail is rebuilt with a sign and at
            // least three: 12345.678 under E2 turns "1.23e+04" into "1.23E+004".
            return s.substr(0, ePos) + (kind == 'E' ? "E" : "e") + ExponentText(exp, 3, true);
        }
        default: BadFormat();
    }
}

std::string StringFormat::FormatDateTime(const DateTime& d, std::string_view f) {
    // A few one-letter specs stand for a full pattern, and any other single character is rejected.
    // The T in the pattern for "s" falls to the default branch and is copied as it is.
    if (f.empty()) f = "MM/dd/yyyy HH:mm:ss";
    else if (f == "s") f = "yyyy-MM-ddTHH:mm:ss";
    else if (f == "d") f = "MM/dd/yyyy";
    else if (f == "T") f = "HH:mm:ss";
    else if (f.size() == 1) BadFormat();
    std::string out;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < f.size() && f[i + n] == c) ++n;
        return n;
    };
    while (i < f.size()) {
        char c = f[i];
        size_t n;
        switch (c) {
            case 'y':
                n = run(c);
                // Pad2 does not shorten, so the short year forms take the year modulo 100 first:
                // 2026 under yy is 26.
                out += n <= 2 ? Pad2(d.Year() % 100, static_cast<int>(n)) : Pad2(d.Year(), static_cast<int>(n));
                i += n;
                break;
            case 'M': n = run(c); out += Pad2(d.Month(), n >= 2 ? 2 : 1); i += n; break;
            case 'd': n = run(c); out += Pad2(d.Day(), n >= 2 ? 2 : 1); i += n; break;
            case 'H': n = run(c); out += Pad2(d.Hour(), n >= 2 ? 2 : 1); i += n; break;
            // Maps 0 to 12 and 13 to 1: (0 + 11) % 12 + 1 = 12.
            case 'h': n = run(c); out += Pad2((d.Hour() + 11) % 12 + 1, n >= 2 ? 2 : 1); i += n; break;
            case 'm': n = run(c); out += Pad2(d.Minute(), n >= 2 ? 2 : 1); i += n; break;
            case 's': n = run(c); out += Pad2(d.Second(), n >= 2 ? 2 : 1); i += n; break;
            case 't': n = run(c); out += (d.Hour() < 12 ? std::string("AM") : std::string("PM")).substr(0, n >= 2 ? 2 : 1); i += n; break;
            case 'f': case 'F': {
                n = run(c);
                if (n > 7) BadFormat();
                // Milliseconds are the finest unit here; zeros fill the seven places a run may ask
                // for. The digits are cut, not rounded: 6 ms is "0060000", so ff gives "00".
                std::string ms = Pad2(d.Millisecond(), 3) + "0000";
                std::string part = ms.substr(0, n);
                if (c == 'F')
                    while (!part.empty() && part.back() == '0') part.pop_back();
                out += part;
                i += n;
                break;
            }
            case '\'': case '"': {
                size_t end = f.find(c, i + 1);
                if (end == std::string_view::npos) BadFormat();
                out.append(f.substr(i + 1, end - i - 1));
                i = end + 1;
                break;
            }
            case '\\':
                if (i + 1 >= f.size()) BadFormat();
                out += f[i + 1];
                i += 2;
                break;
            default:
                out += c;
                ++i;
        }
    }
    return out;
}

// The spec matters to numbers and dates; bool, char, text and an empty argument ignore it.
std::string FormatArg::ToText(std::string_view format) const {
    struct Visitor {
        std::string_view f;
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(char c) const { return std::string(1, c); }
        std::string operator()(const Signed& s) const {
            bool neg = s.value < 0;
            // Subtracting in unsigned arithmetic keeps INT64_MIN defined, whose magnitude 2^63
            // does not fit int64_t.
            uint64_t mag = neg ? static_cast<uint64_t>(0) - static_cast<uint64_t>(s.value) : static_cast<uint64_t>(s.value);
            return StringFormat::FormatInteger(s.value, neg, mag, s.bits, f);
        }
        std::string operator()(const Unsigned& u) const {
            return StringFormat::FormatInteger(0, false, u.value, u.bits, f);
        }
        std::string operator()(float v) const { return StringFormat::FormatDouble(v, f, true); }
        std::string operator()(double v) const { return StringFormat::FormatDouble(v, f, false); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const DateTime& d) const { return StringFormat::FormatDateTime(d, f); }
    };
    return std::visit(Visitor{format}, v_);
}

std::string StringFormat::Format(std::string_view f, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(f.size() + 16 * args.size());
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (c == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            BadFormat();
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // {index[,alignment][:format]}
        ++i;
        size_t idx = 0;
        bool any = false;
        while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) {
            idx = idx * 10 + static_cast<size_t>(f[i] - '0');
            // The bound keeps the index from overflowing on a long run of digits.
            if (idx > 1000000) BadFormat();
            any = true;
            ++i;
        }
        if (!any) BadFormat();
        while (i < f.size() && f[i] == ' ') ++i;
        int align = 0;
        if (i < f.size() && f[i] == ',') {
            ++i;
            while (i < f.size() && f[i] == ' ') ++i;
            bool left = false;
            if (i < f.size() && f[i] == '-') left = true, ++i;
            bool digits = false;
            while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) {
                align = align * 10 + (f[i] - '0');
                if (align > 1000000) BadFormat();
                digits = true;
                ++i;
            }
            if (!digits) BadFormat();
            if (left) align = -align;
            while (i < f.size() && f[i] == ' ') ++i;
        }
        std::string spec;
        if (i < f.size() && f[i] == ':') {
            ++i;
            while (true) {
                if (i >= f.size()) BadFormat();
                if (f[i] == '}') {
                    // A doubled brace inside a spec is a literal one, even at its end: in
                    // "{0:F2}}" both braces go to the spec and the text then ends unclosed, which
                    // throws.
                    if (i + 1 < f.size() && f[i + 1] == '}') {
                        spec += '}';
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (f[i] == '{') {
                    if (i + 1 < f.size() && f[i + 1] == '{') {
                        spec += '{';
                        i += 2;
                        continue;
                    }
                    BadFormat();
                }
                spec += f[i++];
            }
        }
        if (i >= f.size() || f[i] != '}') BadFormat();
        ++i;
        // Looked up after the placeholder has been parsed, so its malformed syntax is reported
        // before a missing argument.
        if (idx >= args.size())
            throw FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        // The result is appended as it is; braces in an argument's text are not read as
        // placeholders.
        std::string text = args[idx].ToText(spec);
        // Positive alignment pads on the left, negative on the right, and longer text is kept
        // whole. The width counts bytes, not characters.
        size_t width = static_cast<size_t>(align < 0 ? -align : align);
        if (text.size() < width) {
            if (align > 0) out.append(width - text.size(), ' ');
            out += text;
            if (align < 0) out.append(width - text.size(), ' ');
        } else {
            out += text;
        }
    }
    return out;
}

}  // namespace Global
