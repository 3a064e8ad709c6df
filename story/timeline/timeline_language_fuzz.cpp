// Cut-scene text bytes into both readers: each gives a table or refuses the
// file with a message that names it, and never both.
// Seeds reach: TimelineTextRead

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "story/timeline/timeline_language.h"

namespace {

volatile size_t g_timelineTextSink;

[[gnu::noinline]] void TimelineTextRead() { g_timelineTextSink = g_timelineTextSink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unordered_map<std::string, std::string> map;
    for (int reader = 0; reader < 2; ++reader) {
        std::string error;
        const bool ok = reader == 0 ? story::TimelineLanguage::ReadTextAsset(text, "f.txt", map, error)
                                    : story::TimelineLanguage::ReadFile(text, "f.txt", map, error);
        if (ok && !error.empty()) __builtin_trap();
        if (!ok && (!map.empty() || error.find("f.txt") == std::string::npos)) __builtin_trap();
        if (ok && !map.empty()) TimelineTextRead();
    }
    return 0;
}
