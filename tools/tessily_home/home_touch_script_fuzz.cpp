// Feeds arbitrary text to the touch-script reader of the headless home: it
// either reads steps whose fields hold what playing them takes (a tap, long
// press or zone opening has its cell, a drag both ends, a wallpaper brush
// its style and cells, every count and time inside its range), or fails
// naming where, and it never throws.
// Seeds reach: TouchScriptAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/tessily_home/home_scripts.h"

namespace {
volatile size_t g_steps;
[[gnu::noinline]] void TouchScriptAccepted(size_t steps) { g_steps = steps; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto steps = home_scripts::ReadTouchScript(text, error);
    if (!steps) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const home_scripts::TouchStep& s : *steps) {
        if ((s.op == "tap" || s.op == "longPress" || s.op == "openZone") && !s.cell) std::abort();
        if (s.op == "drag" && (!s.from || !s.to)) std::abort();
        if (s.op == "wallpaper" && (s.wallpaper < 1 || s.cells.empty())) std::abort();
        if (!(s.seconds >= 0 && s.seconds <= 60) || s.steps < 1 || s.steps > 1000 || s.count < 1 || s.price < 0)
            std::abort();
        if (!s.raw.is_object()) std::abort();
    }
    if (!steps->empty()) TouchScriptAccepted(steps->size());
    return 0;
}
