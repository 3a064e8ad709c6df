// Opens arbitrary bytes as a binary bundle container held in memory and, when
// it opens, reads every entry back.
// Seeds reach: ContainerAccepted
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/formats/binary_bundle.h"
#include "engine/log_console.h"

namespace {
volatile size_t g_entries;
// Reached only by a container whose header and entries passed the checks.
[[gnu::noinline]] void ContainerAccepted(size_t entries) { g_entries = entries; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    auto bundle = AssetBundleMgr::BinaryBundle::Load(bytes);
    if (!bundle) return 0;
    size_t entries = 0;
    std::vector<std::string> names;
    bundle->ForeachSubAssets([&](const std::string& name, const AssetBundleMgr::BundleFileInfo&) { names.push_back(name); });
    for (const auto& n : names)
        if (bundle->LoadAsset(n)) ++entries;
    if (!bundle->IsLoadedAllAssets()) __builtin_trap();  // every entry read once
    ContainerAccepted(entries);
    return 0;
}
