// Feeds arbitrary bytes to the server version record reader and the version
// checks that read its fields: a bad record is refused with an exception,
// never a crash, and the checks answer for any text.
// Seeds reach: RecordAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "startup/flow/get_app_version.h"
#include "startup/update/update_manager.h"

namespace {
volatile bool g_valid;
[[gnu::noinline]] void RecordAccepted(bool valid) { g_valid = valid; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ServerJson record;
    try {
        record = GetAppVersion::ParseServerJson(text);
    } catch (const std::exception&) {
        return 0;
    }
    const bool inRange = CheckAppVersion::ValidateVersionRange(record.appVer, record.appRange);
    const bool equal = CheckAppVersion::ValidateVersion(record.appVer, record.download);
    // A version always equals itself once it is one.
    if (equal && !CheckAppVersion::ValidateVersion(record.download, record.appVer)) std::abort();
    RecordAccepted(inRange || equal);
    return 0;
}
