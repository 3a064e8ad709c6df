// Feeds arbitrary text to the stored configuration's reader: read or refused
// with a named member, never a crash; what reads writes back and reads the same.
// Seeds reach: ConfigAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "startup/config/app_config.h"

namespace {
volatile int g_accepted;
[[gnu::noinline]] void ConfigAccepted(int resVer) { g_accepted = resVer; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        AppConfigObject doc = AppConfigObject::FromJsonText(text);
        AppConfigObject again = AppConfigObject::FromJsonText(doc.ToJsonText());
        if (again.ToJsonText() != doc.ToJsonText()) std::abort();
        ConfigAccepted(doc.resVer);
    } catch (const std::exception&) {
    }
    return 0;
}
