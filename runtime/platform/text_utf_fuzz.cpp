// UTF-8 text from outside (names, chat, content) decoded to UTF-16: any bytes
// decode, no unit comes from outside the input, and surrogates only pair.
// Seeds reach: Utf8ToUtf16

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/platform/text_utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string out = Core::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    if (out.size() > size) std::abort();
    for (size_t i = 0; i < out.size(); ++i) {
        const char16_t u = out[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= out.size() || out[i + 1] < 0xDC00 || out[i + 1] > 0xDFFF) std::abort();
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            std::abort();
        }
    }
    return 0;
}
