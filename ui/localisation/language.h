#pragma once
// The interface languages and the small rules every text table shares: the
// text hash of a key, how lookup keys reduce to table keys, the decimal key
// rule of table rows, the composite-format filler and the Arabic shaping step.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Localisation {

// The number also names every per-language file ("Language/UI/3.bin").
enum class Language : int32_t {
    None = 0,
    EN = 3,
    SC = 4,
    JP = 5,
    DE = 6,
    FR = 7,
    TC = 8,
    IT = 9,
    RU = 10,
    ES = 11,
    PT = 12,
    KR = 13,
    TR = 14,
    AR = 15,
    INDO = 16,
    TH = 17,
    HI = 18,
    VI = 19,
    NL = 20,
};

// Names of some font ids of the font table (two names share 3; 1 is a font
// id that is no language number).
enum class LanguageFont : int32_t { None = 0, Izihun = 1, PoetsenOneRegular = 3, MVBoli = 3, SimHei = 4, Thai = 17 };

// How a table's rows are keyed.
enum class LanguageAddress : int32_t { None = 0, Id = 1, Key = 2 };

// The enumeration name ("EN"), or the decimal number for a value that names no language.
std::string LanguageName(Language language);
// Whether the number names a language (None excluded).
bool IsLanguage(int32_t number);

// 32-bit text hash over the UTF-16 units of the text, up to the first unit 0.
int32_t TextHash(std::string_view utf8);
int32_t TextHash(const std::u16string& units);

// The table key of a lookup key.
inline int32_t ReduceKey(int32_t key) { return key; }
inline int32_t ReduceKey(int64_t key) {
    const auto u = static_cast<uint64_t>(key);
    return static_cast<int32_t>(static_cast<uint32_t>(u) ^ static_cast<uint32_t>(u >> 32));
}
inline int32_t ReduceKey(std::string_view key) { return TextHash(key); }

// A decimal integer with optional white space around it and an optional
// leading sign, within the type's range; nothing otherwise.
std::optional<int32_t> ParseDecimal32(std::string_view text);
std::optional<int64_t> ParseDecimal64(std::string_view text);

// One argument of a formatted text.
class FormatArg {
public:
    FormatArg(int v) : kind_(Kind::Integer), integer_(v) {}
    FormatArg(long v) : kind_(Kind::Integer), integer_(v) {}
    FormatArg(long long v) : kind_(Kind::Integer), integer_(v) {}
    FormatArg(unsigned v) : kind_(Kind::Integer), integer_(v) {}
    FormatArg(double v) : kind_(Kind::Real), real_(v) {}
    FormatArg(float v) : kind_(Kind::Real), real_(v) {}
    FormatArg(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    // The argument with its format part ("D3", "N0", "F2", "X") and alignment applied.
    std::string Format(std::string_view fmt, int alignment) const;

private:
    enum class Kind { Integer, Real, Text };
    Kind kind_;
    long long integer_ = 0;
    double real_ = 0;
    std::string text_;
};
using FormatArgs = std::vector<FormatArg>;

// Fills "{n}", "{n:fmt}", "{n,align}" and "{{" / "}}" from args. Nothing,
// with the reason, for an index past the arguments or a malformed item. The
// text is never handed to a printf-style routine.
std::optional<std::string> FormatComposite(std::string_view format, const FormatArgs& args, std::string* error = nullptr);
// FormatComposite when there are arguments; a mismatch is logged with the key
// and the text comes back unformatted.
std::string FormatText(const std::string& text, const FormatArgs& args, std::string_view key);

// The Arabic letter-shaping step: joining forms and right-to-left order, line
// by line, with the rich-text tags kept intact. Empty text passes unchanged.
std::string ShapeArabic(const std::string& text);

// Escapes "<" so a name put into a text opens no rich-text tag.
std::string EscapeRichText(const std::string& name);

// UTF-8 <-> UTF-16 (broken UTF-8 becomes U+FFFD).
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(const std::u16string& units);

// Replaces every occurrence of `from` in `s`.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);

}  // namespace Localisation
