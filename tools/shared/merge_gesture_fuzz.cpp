// Feeds arbitrary text to the merge program's gesture order reader: it
// either gives steps that all stay on the board and within a day's wait, or
// refuses with an error naming the order; it never throws.
// Seeds reach: GesturesAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "merge/merge_const.h"
#include "tools/shared/merge_gesture.h"

namespace {
volatile size_t g_steps;
[[gnu::noinline]] void GesturesAccepted(size_t steps) { g_steps = steps; }

bool OnBoard(int32_t row, int32_t col) {
    return row >= 0 && row < merge::MergeConst::MaxRow && col >= 0 && col < merge::MergeConst::MaxCol;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto steps = tools::MergeGesture::Read(text, "order", error);
    if (!steps) {
        if (error.rfind("order: ", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (!error.empty()) std::abort();
    for (const tools::MergeGesture& g : *steps) {
        switch (g.kind) {
        case tools::MergeGesture::Drag:
            if (!OnBoard(g.toRow, g.toCol)) std::abort();
            [[fallthrough]];
        case tools::MergeGesture::Tap:
            if (!OnBoard(g.row, g.col)) std::abort();
            break;
        case tools::MergeGesture::Wait:
            if (!(g.seconds >= 0 && g.seconds <= tools::MergeGesture::kMaxWaitSeconds)) std::abort();
            break;
        }
        (void)g.Name();
    }
    if (!steps->empty()) GesturesAccepted(steps->size());
    return 0;
}
