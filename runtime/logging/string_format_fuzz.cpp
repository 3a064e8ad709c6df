// Any format text either formats or throws FormatException.
// Seeds reach: StringFormat::FormatDouble StringFormat::FormatDateTime
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/logging/string_format.h"

using namespace Global;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view format(reinterpret_cast<const char*>(data), size);
    const FormatArg args[] = {1,     -2.5,       "text", DateTime::FromParts(2026, 12, 18, 10, 59, 33, 123),
                              true,  'c',        uint64_t{7}, 0.1f,
                              -1234567, 1e300,   nullptr};
    try {
        StringFormat::Format(format, args);
    } catch (const FormatException&) {
    }
    return 0;
}
