// The sensitive-word file: any bytes parse into word hashes or are refused
// (a length that is no multiple of 4), and masking with the parsed set keeps
// the text's length in UTF-16 units.
// Seeds reach: WordsMasked

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "ui/localisation/language.h"
#include "ui/localisation/localisation_services.h"
#include "ui/localisation/words_filter_tool.h"

namespace {
volatile size_t g_masked;
const std::vector<uint8_t>* g_bytes = nullptr;

// Reached only when the parsed set masked part of the text.
[[gnu::noinline]] void WordsMasked(size_t n) { g_masked = n; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    Localisation::Services().loadWordFile = [] { return std::optional<std::vector<uint8_t>>(*g_bytes); };
    Localisation::Services().sdkIsMainlandChannel = [] { return false; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    g_bytes = &bytes;
    auto& tool = Localisation::WordsFilterTool::Instance();
    tool.ResetForTests();
    const std::string text = "xabcx ab&c \u732B\u732B the quick brown fox";
    const std::string out = tool.SensitiveWordsReplace(text, u'*');
    if (Localisation::ToUtf16(out).size() != Localisation::ToUtf16(text).size()) std::abort();
    if (out != text) WordsMasked(out.size());
    // The bytes as typed text through the other cleaners.
    const std::string typed(bytes.begin(), bytes.end());
    (void)tool.checkString(typed, 8);
    (void)tool.deleteBlank(typed);
    g_bytes = nullptr;
    return 0;
}
