// Feeds arbitrary text to the tour reader of the headless home: it either
// reads steps whose waits, positions and counts are in their ranges, in line
// order, or fails naming the step; it never throws.
// Seeds reach: TourAccepted
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/tessily_home/home_scripts.h"

namespace {
volatile size_t g_steps;
[[gnu::noinline]] void TourAccepted(size_t steps) { g_steps = steps; }

bool Position(const home_scripts::Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 1e6f && std::fabs(p.y) <= 1e6f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto steps = home_scripts::ReadTour(text, error);
    if (!steps) {
        if (error.rfind("step ", 0) != 0) std::abort();
        return 0;
    }
    int last = 0;
    for (const home_scripts::TourStep& s : *steps) {
        if (s.line <= last) std::abort();
        last = s.line;
        if (s.wait && !(*s.wait >= 0 && *s.wait <= 3600)) std::abort();
        if (s.world && *s.world < 0) std::abort();
        if ((s.tap && !Position(*s.tap)) || (s.harvest && !Position(*s.harvest))) std::abort();
        if (s.seed && !Position(s.seed->over)) std::abort();
        if (s.storage && (!Position(s.storage->at) || !Position(s.storage->move) || s.storage->count < 1)) std::abort();
        if (s.piece && !Position(s.piece->to)) std::abort();
    }
    if (!steps->empty()) TourAccepted(steps->size());
    return 0;
}
