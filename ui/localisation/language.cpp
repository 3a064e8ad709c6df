/*
 * Text helpers for localisation: UTF-8 and UTF-16 conversion, a text hash, strict number parsing,
 * composite formatting and the reordering of Arabic lines. FormatText passes a text to
 * FormatComposite, which finds the {index,alignment:format} items and has FormatArg::Format render
 * each one. ShapeArabic splits a text into lines, ShapeLine splits a line into rich-text tags and
 * runs, and ShapeRun orders the letters of a run. The functions keep no state between calls, and
 * bad input comes back as an empty optional or as the text unchanged.
 */
#include "ui/localisation/language.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include <unicode/ubidi.h>
#include <unicode/unistr.h>
#include <unicode/ushape.h>

#include "runtime/logging/zb_debug.h"

namespace Localisation {

// The switch has no default, so a number without an enumerator falls through and is returned as
// decimal digits.
std::string LanguageName(Language language) {
    switch (language) {
        case Language::None: return "None";
        case Language::EN: return "EN";
        case Language::SC: return "SC";
        case Language::JP: return "JP";
        case Language::DE: return "DE";
        case Language::FR: return "FR";
        case Language::TC: return "TC";
        case Language::IT: return "IT";
        case Language::RU: return "RU";
        case Language::ES: return "ES";
        case Language::PT: return "PT";
        case Language::KR: return "KR";
        case Language::TR: return "TR";
        case Language::AR: return "AR";
        case Language::INDO: return "INDO";
        case Language::TH: return "TH";
        case Language::HI: return "HI";
        case Language::VI: return "VI";
        case Language::NL: return "NL";
    }
    return std::to_string(static_cast<int32_t>(language));
}

// Both ends count: 3 and 20 pass, 2 and 21 do not. The bounds are literals, so a language numbered
// outside them is refused until they change.
bool IsLanguage(int32_t number) { return number >= 3 && number <= 20; }

// ICU replaces ill-formed UTF-8 with U+FFFD instead of failing, so damaged input still gives a
// result.
std::u16string ToUtf16(std::string_view utf8) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return std::u16string(u.getBuffer(), u.getBuffer() + u.length());
}

std::string ToUtf8(const std::u16string& units) {
    std::string out;
    icu::UnicodeString(units.data(), static_cast<int32_t>(units.size())).toUTF8String(out);
    return out;
}

// Units at even positions feed h1 and those at odd positions h2, and a zero unit ends the text.
// For "a", h1 becomes (5381 * 33) ^ 97 = 177604 and h2 stays 5381. The arithmetic is unsigned so
// that overflow wraps instead of being undefined. Any change here changes the hash of existing
// texts.
int32_t TextHash(const std::u16string& units) {
    uint32_t h1 = 5381, h2 = 5381;
    for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        if (i % 2 == 0)
            h1 = (h1 * 33u) ^ units[i];
        else
            h2 = (h2 * 33u) ^ units[i];
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

// Hashes UTF-16 units, not bytes, so both overloads agree on the same text, accented letters
// included.
int32_t TextHash(std::string_view utf8) { return TextHash(ToUtf16(utf8)); }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Accepts blanks around the number and one sign, and nothing else: " +42 " gives 42, while "4 2",
// "42x" and an empty text give nullopt.
template <class T>
std::optional<T> ParseDecimal(std::string_view t) {
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    // from_chars does not take a leading '+', so it is removed here. The second check stops "+-5"
    // from being read as -5.
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && (t.front() == '-' || t.front() == '+')) return std::nullopt;
    }
    if (t.empty()) return std::nullopt;
    T v{};
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Requires the whole text to be consumed; a value too large for T arrives as an error code and
    // is refused as well.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<int32_t> ParseDecimal32(std::string_view text) { return ParseDecimal<int32_t>(text); }
std::optional<int64_t> ParseDecimal64(std::string_view text) { return ParseDecimal<int64_t>(text); }

namespace {

// n - i is the number of digits still to come, and a comma goes in wherever that is a multiple of
// three: "1234567" gets one with 6 and one with 3 left, giving "1,234,567". Expects digits without
// a sign.
std::string Grouped(std::string digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string Fixed(double v, int decimals, bool group) {
    // The largest double has 309 digits before the point; with a sign, the point and 99 decimals
    // that is 410 characters, which fits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 99), v);
    std::string s = buf;
    if (!group) return s;
    // The sign is set aside because Grouped would count it as a digit and turn "-123456" into
    // "-,123,456".
    bool neg = !s.empty() && s[0] == '-';
    if (neg) s.erase(0, 1);
    const size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string rest = dot == std::string::npos ? "" : s.substr(dot);
    return (neg ? "-" : "") + Grouped(whole) + rest;
}

}  // namespace

// Renders one argument: the first letter of fmt picks the style in either case, the digits after
// it give the precision, and alignment pads the result. Text arguments ignore fmt but are still
// padded, and an unknown letter falls back to the plain form.
std::string FormatArg::Format(std::string_view fmt, int alignment) const {
    std::string out;
    const char kind = fmt.empty() ? 'G' : static_cast<char>(std::toupper(static_cast<unsigned char>(fmt[0])));
    std::optional<int> precision;
    if (fmt.size() > 1) {
        int p = 0;
        auto [end, ec] = std::from_chars(fmt.data() + 1, fmt.data() + fmt.size(), p);
        // Precision counts only if everything after the letter is a number; "N1x" is treated like
        // "N" and gets the default of 2 decimals.
        if (ec == std::errc() && end == fmt.data() + fmt.size()) precision = p;
    }
    switch (kind_) {
        case Kind::Text: out = text_; break;
        case Kind::Integer:
            if (kind == 'D') {
                // Adding 1 before negating and 1 again as unsigned avoids overflow for the most
                // negative value, whose magnitude does not fit the signed type.
                std::string digits = std::to_string(integer_ < 0 ? -(integer_ + 1) + 1ull : static_cast<unsigned long long>(integer_));
                // Zeros fill the digits and the sign is not counted: with D3, 5 gives "005" and -5
                // gives "-005".
                if (precision && static_cast<int>(digits.size()) < *precision)
                    digits.insert(0, static_cast<size_t>(std::min(*precision, 99)) - digits.size(), '0');
                out = (integer_ < 0 ? "-" : "") + digits;
            } else if (kind == 'N') {
                out = Fixed(static_cast<double>(integer_), precision.value_or(2), true);
            } else if (kind == 'F') {
                out = Fixed(static_cast<double>(integer_), precision.value_or(2), false);
            } else if (kind == 'X') {
                char buf[32];
                // The case of the format letter decides the case of the digits: 255 is "FF" with
                // X, "ff" with x and "00FF" with X4.
                std::snprintf(buf, sizeof buf, std::isupper(static_cast<unsigned char>(fmt[0])) ? "%llX" : "%llx",
                              static_cast<unsigned long long>(integer_));
                out = buf;
                if (precision && static_cast<int>(out.size()) < *precision)
                    out.insert(0, static_cast<size_t>(std::min(*precision, 99)) - out.size(), '0');
            } else {
                out = std::to_string(integer_);
            }
            break;
        case Kind::Real:
            if (kind == 'N' || kind == 'F') {
                out = Fixed(real_, precision.value_or(2), kind == 'N');
            } else {
                char buf[64];
                // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as "0.3".
                std::snprintf(buf, sizeof buf, "%.15g", real_);
                out = buf;
            }
            break;
    }
    // The cap of 1000 keeps a text from asking for an enormous padding. A result already wider
    // than the field is never cut.
    const size_t width = static_cast<size_t>(std::min(std::abs(alignment), 1000));
    if (out.size() < width) {
        // A positive alignment pads on the left, a negative one on the right: 42 in a field of 5
        // is "   42" for 5 and "42   " for -5.
        if (alignment > 0)
            out.insert(0, width - out.size(), ' ');
        else
            out.append(width - out.size(), ' ');
    }
    return out;
}

// Copies plain characters, turns "{{" and "}}" into single braces and replaces each item. The
// first error ends the work and the partial output is discarded; error may be null if the reason
// is not wanted.
std::optional<std::string> FormatComposite(std::string_view f, const FormatArgs& args, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string out;
    out.reserve(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            return fail("a lone '}' at " + std::to_string(i));
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // The first '}' closes the item, so a format part cannot contain one.
        const size_t close = f.find('}', i + 1);
        if (close == std::string_view::npos) return fail("an unclosed '{' at " + std::to_string(i));
        std::string_view item = f.substr(i + 1, close - i - 1);
        std::string_view fmt;
        // The colon is split off before the comma is looked for, so a comma inside the format is
        // not taken for an alignment. In "{0,8:N1}" fmt is "N1", the alignment 8 and the index 0;
        // 1234.5 then gives " 1,234.5".
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            fmt = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int alignment = 0;
        if (size_t comma = item.find(','); comma != std::string_view::npos) {
            auto a = ParseDecimal32(item.substr(comma + 1));
            if (!a) return fail("a bad alignment at " + std::to_string(i));
            alignment = *a;
            item = item.substr(0, comma);
        }
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        int index = -1;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
        // from_chars reads a minus sign, hence the test for a negative index. It does not skip
        // blanks, so "{ 0}" fails while "{0 }" passes, its trailing spaces having been removed
        // above.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || index < 0)
            return fail("a bad index at " + std::to_string(i));
        if (static_cast<size_t>(index) >= args.size())
            return fail("index " + std::to_string(index) + " past the " + std::to_string(args.size()) + " arguments");
        out += args[static_cast<size_t>(index)].Format(fmt, alignment);
        // Leaves i on the closing brace; the loop's own increment steps past it.
        i = close;
    }
    return out;
}

std::string FormatText(const std::string& text, const FormatArgs& args, std::string_view key) {
    // Without arguments the text is not parsed at all, so braces stay literal and "{{" is not
    // reduced to "{".
    if (args.empty()) return text;
    std::string why;
    if (auto done = FormatComposite(text, args, &why)) return *done;
    // A faulty translation is logged with its key and shown unformatted, so the caller still gets
    // something to display.
    ZBDebug::LogError("Language - format of text " + std::string(key) + " failed: " + why);
    return text;
}

// The zero-width space separates '<' from what follows, so "<b>" in a name no longer matches TagAt
// and is displayed as typed.
std::string EscapeRichText(const std::string& name) { return ReplaceAll(name, "<", "<\u200B"); }

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    if (from.empty()) return s;
    // The search resumes behind the inserted text. Without that, EscapeRichText would find the '<'
    // it had just written and never finish.
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
    return s;
}

// ---- Arabic shaping --------------------------------------------------------

namespace {

// A piece of a line, either a tag or the plain text between tags; name, closing, standalone and
// partner have a meaning for tags alone.
struct Token {
    bool tag = false;
    std::u16string text;
    std::string name;       // tag name, lower case as written ("color", "b")
    bool closing = false;
    bool standalone = false;  // the placeholders Playername, Dog, Cat
    int partner = -1;         // index of the matching open/close tag
};

// Tests whether a known tag starts at i and, if so, fills t and sets len to its full length. On
// false t and len are untouched, and the caller treats the '<' as ordinary text. Names are matched
// in exact case.
bool TagAt(const std::u16string& s, size_t i, Token& t, size_t& len) {
    static const struct {
        const char16_t* name;
        bool value;  // takes "=..."
        bool standalone;
    } kTags[] = {{u"color", true, false}, {u"size", true, false}, {u"b", false, false}, {u"i", false, false},
                 {u"Playername", false, true}, {u"Dog", false, true}, {u"Cat", false, true}};
    if (s[i] != u'<') return false;
    size_t j = i + 1;
    bool closing = false;
    if (j < s.size() && s[j] == u'/') {
        closing = true;
        ++j;
    }
    for (const auto& k : kTags) {
        const std::u16string n = k.name;
        if (s.compare(j, n.size(), n) != 0) continue;
        size_t e = j + n.size();
        // Closing tags skip the value check, and so does an opening "<color>" without '=', which
        // is accepted as it stands.
        if (k.value && !closing && e < s.size() && s[e] == u'=') {
            size_t v = e + 1;
            if (n == u"color") {
                if (v < s.size() && s[v] == u'#') {
                    // Units of 128 and above are passed as 0, since isalnum is undefined for
                    // values that do not fit an unsigned char.
                    size_t h = v + 1, cnt = 0;
                    while (h < s.size() && cnt < 6 && std::isalnum(static_cast<unsigned char>(s[h] < 128 ? s[h] : 0))) ++h, ++cnt;
                    if (cnt != 6) continue;
                    e = h;
                } else {
                    continue;
                }
            } else {
                size_t h = v;
                while (h < s.size() && s[h] >= u'0' && s[h] <= u'9') ++h;
                if (h == v) continue;
                e = h;
            }
        }
        // Demanding '>' right here keeps "b" from matching "<blue>" and refuses a colour with more
        // than six characters after '#'.
        if (e >= s.size() || s[e] != u'>') continue;
        t.tag = true;
        t.text = s.substr(i, e + 1 - i);
        t.name = ToUtf8(n);
        t.closing = closing;
        t.standalone = k.standalone;
        len = e + 1 - i;
        return true;
    }
    return false;
}

// Joins the Arabic letters into their connected forms, then turns the run into display order. Each
// failure falls back to the best result so far: the run as it came if shaping fails, the shaped
// but unreordered text if reordering does.
std::u16string ShapeRun(const std::u16string& run) {
    if (run.empty()) return run;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = static_cast<int32_t>(run.size());
    std::u16string shaped(static_cast<size_t>(n) * 2 + 8, u'\0');
    int32_t len = u_shapeArabic(reinterpret_cast<const UChar*>(run.data()), n, reinterpret_cast<UChar*>(shaped.data()),
                                static_cast<int32_t>(shaped.size()),
                                U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK, &status);
    if (U_FAILURE(status)) return run;
    shaped.resize(static_cast<size_t>(len));
    // Visual order for a right-to-left line; left-to-right pieces inside keep their own order.
    std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_openSized(len, 0, &status), ubidi_close);
    if (U_FAILURE(status)) return shaped;
    // ICU keeps a pointer to the text instead of copying it, so shaped must stay alive and
    // unchanged until writeReordered is done. Mirroring there swaps brackets, which would
    // otherwise face the wrong way.
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(shaped.data()), len, UBIDI_RTL, nullptr, &status);
    if (U_FAILURE(status)) return shaped;
    std::u16string visual(static_cast<size_t>(len) + 8, u'\0');
    int32_t vlen = ubidi_writeReordered(bidi.get(), reinterpret_cast<UChar*>(visual.data()),
                                        static_cast<int32_t>(visual.size()), UBIDI_DO_MIRRORING, &status);
    if (U_FAILURE(status)) return shaped;
    visual.resize(static_cast<size_t>(vlen));
    return visual;
}

// Cuts the line into tags and runs, pairs the tags, then writes the tokens from last to first.
// With A, B and C as runs, "A<b>B</b>C" becomes "C<b>B</b>A", each run having been turned by
// ShapeRun. Tags have to be kept out of the runs, or reordering would scramble their letters.
std::u16string ShapeLine(const std::u16string& line) {
    std::vector<Token> tokens;
    std::u16string run;
    for (size_t i = 0; i < line.size();) {
        Token t;
        size_t len = 0;
        if (TagAt(line, i, t, len)) {
            // A moved-from string has no guaranteed content, so run is cleared before it collects
            // the next piece.
            if (!run.empty()) tokens.push_back(Token{false, std::move(run), {}, false, false, -1}), run.clear();
            tokens.push_back(std::move(t));
            i += len;
        } else {
            run += line[i++];
        }
    }
    if (!run.empty()) tokens.push_back(Token{false, std::move(run), {}, false, false, -1});
    // Pair the opening and closing tags so they can change places when the line turns round.
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        Token& t = tokens[static_cast<size_t>(i)];
        if (!t.tag || t.standalone) continue;
        if (!t.closing) {
            open.push_back(i);
            continue;
        }
        // Searches from the most recently opened tag, so nested tags of one name pair from the
        // inside out. Tags of another name are passed over and stay open, which lets overlapping
        // pairs such as <b><i></b></i> match too.
        for (int k = static_cast<int>(open.size()) - 1; k >= 0; --k) {
            if (tokens[static_cast<size_t>(open[static_cast<size_t>(k)])].name == t.name) {
                t.partner = open[static_cast<size_t>(k)];
                tokens[static_cast<size_t>(t.partner)].partner = i;
                open.erase(open.begin() + k);
                break;
            }
        }
    }
    std::u16string out;
    // Reversed order would put a closing tag before its opening one, so each paired tag is written
    // with its partner's text; an unpaired tag keeps its own.
    for (int i = static_cast<int>(tokens.size()) - 1; i >= 0; --i) {
        const Token& t = tokens[static_cast<size_t>(i)];
        if (!t.tag)
            out += ShapeRun(t.text);
        else if (t.partner >= 0)
            out += tokens[static_cast<size_t>(t.partner)].text;  // a pair keeps enclosing the same text
        else
            out += t.text;
    }
    return out;
}

}  // namespace

// Lines are shaped one by one so that they keep their order from top to bottom while the content
// of each turns round. Tags therefore pair within a line. Line breaks are kept, including one at
// the end, which leaves an empty last line.
std::string ShapeArabic(const std::string& text) {
    if (text.empty()) return text;
    const std::u16string units = ToUtf16(text);
    std::u16string out;
    size_t start = 0;
    while (true) {
        const size_t nl = units.find(u'\n', start);
        out += ShapeLine(units.substr(start, nl == std::u16string::npos ? std::u16string::npos : nl - start));
        if (nl == std::u16string::npos) break;
        out += u'\n';
        start = nl + 1;
    }
    return ToUtf8(out);
}

}  // namespace Localisation
