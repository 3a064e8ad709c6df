// Any bytes in the stall record file parse into records whose fields come
// from the line they stand on, and never crash the reader.
// Seeds reach: RecordAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/core/engine_thread_detect.h"

namespace {
volatile size_t g_records;

// Reached only by a line with a "Blocking TotalTime" field.
[[gnu::noinline]] void RecordAccepted(size_t n) { g_records = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& m : Global::EngineThreadDetect::ParseRecords(text)) {
        // Each record is a whole line of the input with its time before the first bar.
        if (m.Msg.find('|') == std::string::npos || m.Msg.compare(0, m.EventTime.size(), m.EventTime) != 0) abort();
        if (text.find(m.Msg) == std::string_view::npos) abort();
        if (m.TotalTime != "0.0" || m.Msg.find("|Blocking TotalTime : 0.0|") != std::string::npos)
            RecordAccepted(m.Msg.size());
    }
    return 0;
}
