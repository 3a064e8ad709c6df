// Downloaded texts as format strings and as Arabic lines: the formatter fills
// or refuses any text (never a printf-style routine), and the shaping step
// keeps every line feed.
// Seeds reach: TextFormatted

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log_console.h"
#include "ui/localisation/language.h"

namespace {
volatile size_t g_formatted;

// Reached only by texts that format with at least one item filled.
[[gnu::noinline]] void TextFormatted(size_t n) { g_formatted = n; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Localisation::FormatArgs args{7, "name", 2.5, -12345678901LL};
    if (auto out = Localisation::FormatComposite(text, args); out && *out != text) TextFormatted(out->size());
    (void)Localisation::FormatText(text, args, "fuzz");
    const std::string shaped = Localisation::ShapeArabic(text);
    const auto lines = [](const std::u16string& s) { return std::count(s.begin(), s.end(), u'\n'); };
    if (lines(Localisation::ToUtf16(shaped)) != lines(Localisation::ToUtf16(text))) std::abort();
    (void)Localisation::EscapeRichText(text);
    return 0;
}
