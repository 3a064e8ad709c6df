// A level record's JSON as the replay reads it from outside: any text is a
// record or refused, and an accepted record writes out to text that reads
// back to the same record.
// Seeds reach: RecordAccepted

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "match3/core/game_oper_log.h"

namespace {
volatile size_t g_accepted;

// Reached only by a record that read whole.
[[gnu::noinline]] void RecordAccepted(const Core::GameOperLog& log) { g_accepted = log.logs.size() + log.tools.size(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Core::GameOperLog log;
    if (!log.FromJson(text)) return 0;
    RecordAccepted(log);
    const std::string written = log.ToJson();
    Core::GameOperLog again;
    if (!again.FromJson(written) || again.ToJson() != written) std::abort();
    return 0;
}
