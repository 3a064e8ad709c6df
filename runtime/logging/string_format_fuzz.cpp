// Any format text either formats or throws FormatException.
// Seeds reach: FormatAccepted
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/logging/string_format.h"

using namespace Global;

namespace {
volatile size_t g_accepted;

// Reached only by a format text that formatted its arguments.
[[gnu::noinline]] void FormatAccepted(const std::string& text) { g_accepted = static_cast<size_t>(text.size()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view format(reinterpret_cast<const char*>(data), size);
    const FormatArg args[] = {1,     -2.5,       "text", DateTime::FromParts(2026, 12, 18, 10, 59, 33, 123),
                              true,  'c',        uint64_t{7}, 0.1f,
                              -1234567, 1e300,   nullptr};
    try {
        const std::string text = StringFormat::Format(format, args);
        if (text != format) FormatAccepted(text);
    } catch (const FormatException&) {
    }
    return 0;
}
