// Parses arbitrary bytes as "BundleInfos.json" and builds its indexes.
// Seeds reach: IndexesBuilt
#include <cstddef>
#include <cstdint>
#include <span>

#include "content/runtime/bundle_infos.h"
#include "content/runtime/contained_path.h"
#include "engine/log_console.h"

namespace {
volatile size_t g_bundles;
// Reached only by a document that parses and initialises with a bundle in it.
[[gnu::noinline]] void IndexesBuilt(size_t n) { g_bundles = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    std::string error;
    auto infos = AssetBundleMgr::BundleInfos::Parse(std::span(data, size), error);
    if (!infos) return 0;
    size_t n = 0;
    for (const auto& c : infos->catalogs)
        for (const auto& m : c.modules)
            for (const auto& b : m.bundles) {
                if (!AssetBundleMgr::IsContainedRelativePath(b.fileInfo.relativePath)) __builtin_trap();
                ++n;
            }
    if (!infos->Initialize(error)) return 0;
    for (const auto& c : infos->catalogs)
        for (const auto& m : c.modules)
            for (const auto& b : m.bundles) {
                AssetBundleMgr::BundleInfo found;
                if (!infos->TryGetBundle(b.path, found)) __builtin_trap();
            }
    (void)infos->Compare(*infos);
    if (n > 0) IndexesBuilt(n);
    return 0;
}
