// Reads arbitrary bytes as the text of "dlc_recorder.bytes" (Base64 of JSON).
// Seeds reach: RecordRead
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/modules/dlc_recorder.h"
#include "engine/log_console.h"

namespace {
volatile size_t g_actions;
// Reached only by a text that decodes into a record.
[[gnu::noinline]] void RecordRead(size_t n) { g_actions = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto record = AssetBundleMgr::DLCRecorder::FromFileText(text);
    if (!record) return 0;
    if (int(record->actions.size()) < 0) __builtin_trap();
    // What was read writes back to a text that reads the same.
    auto again = AssetBundleMgr::DLCRecorder::FromFileText(AssetBundleMgr::DLCRecorder::ToFileText(record->ToJson()));
    if (!again || again->ToJson() != record->ToJson()) __builtin_trap();
    RecordRead(record->actions.size() + record->failResList.size());
    return 0;
}
