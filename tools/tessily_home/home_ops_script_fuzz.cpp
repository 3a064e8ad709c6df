// Feeds arbitrary text to the call-file reader of the headless home: every
// line that is not blank comes back as a call holding the fields its op
// needs, in their ranges, or as a fault; it never throws.
// Seeds reach: OpsCallAccepted
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/tessily_home/home_scripts.h"

namespace {
volatile size_t g_calls;
[[gnu::noinline]] void OpsCallAccepted(size_t calls) { g_calls = calls; }

bool Position(const home_scripts::Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 1e6f && std::fabs(p.y) <= 1e6f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t calls = 0;
    int last = 0;
    for (const home_scripts::OpsLine& line : home_scripts::ReadOpsScript(text)) {
        if (line.line <= last || line.call.has_value() == !line.error.empty()) std::abort();
        last = line.line;
        if (!line.call) continue;
        const home_scripts::OpsCall& c = *line.call;
        if (c.type && (*c.type < 0 || *c.type > 2)) std::abort();
        if (c.state && (*c.state < 0 || *c.state > 5)) std::abort();
        if (c.at && !Position(*c.at)) std::abort();
        if ((c.op == "QueryPoint" || c.op == "QueryArea" || c.op == "Select" || c.op == "IsoQtSelect") && !c.type)
            std::abort();
        if (c.op == "ChangeWallpaper" && (!c.at || !c.wallpaperId)) std::abort();
        if (c.op == "ChangeForbiddenZoneState" && !c.state) std::abort();
        ++calls;
    }
    if (calls > 0) OpsCallAccepted(calls);
    return 0;
}
