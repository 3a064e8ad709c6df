// Feeds arbitrary text to the parser of the ids text that deletes tracking
// rows. Accepted text must be decimal integers only, and the ids must come
// back unchanged when joined with commas and parsed again.
// Seeds reach: IdsAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "services/tracking/tracker_data_controller.h"

namespace {
volatile size_t g_ids;
[[gnu::noinline]] void IdsAccepted(size_t n) { g_ids = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<int64_t> ids;
    try {
        ids = Tracking::ParseTrackerIds(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    for (char c : text)
        if (!(c == ',' || c == ' ' || c == '-' || (c >= '0' && c <= '9'))) std::abort();
    std::string joined;
    for (size_t i = 0; i < ids.size(); ++i) joined += (i ? "," : "") + std::to_string(ids[i]);
    if (Tracking::ParseTrackerIds(joined) != ids) std::abort();
    if (!ids.empty()) IdsAccepted(ids.size());
    return 0;
}
