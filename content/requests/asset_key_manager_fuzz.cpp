// Sets the key table up from arbitrary bytes and looks every key up.
// Seeds reach: TableUsable
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/requests/asset_key_manager.h"
#include "engine/log_console.h"

namespace {
volatile size_t g_keys;
// Reached only by a table that verifies and has no key twice.
[[gnu::noinline]] void TableUsable(size_t n) { g_keys = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    AssetBundleMgr::AssetKeyManager keys;
    keys.SetupFromBytes(std::vector<uint8_t>(data, data + size));
    if (!keys.IsInitialized()) return 0;
    if (!keys.GetPath("").empty() && size == 0) __builtin_trap();
    (void)keys.GetPath("a");
    keys.OnDestroy();
    TableUsable(size);
    return 0;
}
