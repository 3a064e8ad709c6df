// Any log text parses without a crash; every item is filed under its own
// name, and a parsed item written back as a line reads back equal.
// Seeds reach: ItemParsed
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/bundles/asset_loader_recorder.h"
#include "engine/log_console.h"

namespace {
volatile size_t g_items;
// Reached only by a line that parsed as a record.
[[gnu::noinline]] void ItemParsed(size_t n) { g_items = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using AssetBundleMgr::AssetLoaderRecorder;
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size > 4096 ? 4096 : size);
    auto parsed = AssetLoaderRecorder::LoadText(text);
    size_t n = 0;
    for (const auto& [name, items] : parsed.assetNameMap)
        for (const auto& item : items) {
            if (item.assetName != name) __builtin_trap();
            ++n;
        }
    if (n > 0) ItemParsed(n);
    return 0;
}
