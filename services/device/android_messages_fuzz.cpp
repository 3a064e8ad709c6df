// Any text as a permission or notification message: the parsers never fail,
// and a permission result that parses writes back as the same code and a
// boolean.
// Seeds reach: PermissionParsed

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/device/android_message_manager.h"

namespace {
volatile int32_t g_code;

// Reached only by a well-formed "<code>|<bool>" message.
[[gnu::noinline]] void PermissionParsed(int32_t code) { g_code = code; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)AndroidMessageManagerBehaviour::ParseNotificationState(text);
    if (auto r = AndroidMessageManagerBehaviour::ParsePermissionsResult(text)) {
        const std::string again = std::to_string(r->first) + "|" + (r->second ? "true" : "false");
        auto back = AndroidMessageManagerBehaviour::ParsePermissionsResult(again);
        if (!back || *back != *r) std::abort();
        PermissionParsed(r->first);
    }
    return 0;
}
