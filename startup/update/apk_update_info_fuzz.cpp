// Feeds arbitrary text to the update description and the local download
// record readers: a record is read or refused with an error, never half read.
// Seeds reach: DescriptionAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "startup/update/apk_update_info.h"

namespace {
volatile int64_t g_size;
[[gnu::noinline]] void DescriptionAccepted(int64_t size) { g_size = size; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const ApkUpdateInfo info = ApkUpdateInfo::FromJsonText(text);
        if (info.size < 0) std::abort();
        DescriptionAccepted(info.size);
    } catch (const std::invalid_argument&) {
    }
    try {
        const ApkLocalDownloadInfo local = ApkLocalDownloadInfo::FromJsonText(text);
        const ApkLocalDownloadInfo again = ApkLocalDownloadInfo::FromJsonText(local.ToJsonText());
        if (again.version != local.version || again.installTimes != local.installTimes) std::abort();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
