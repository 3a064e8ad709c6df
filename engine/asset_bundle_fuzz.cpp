// Opens arbitrary bytes as an engine asset bundle and reads all its assets.
// Seeds reach: BundleRead
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/asset_bundle.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"

namespace {
volatile size_t g_assets;
// Reached only by an archive whose asset list was accepted.
[[gnu::noinline]] void BundleRead(size_t assets) { g_assets = assets; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size));
    if (!bundle) return 0;
    size_t assets = bundle->LoadAllAssets().size();
    bundle->Unload(true);
    engine::FrameDriver::Reset();
    BundleRead(assets);
    return 0;
}
