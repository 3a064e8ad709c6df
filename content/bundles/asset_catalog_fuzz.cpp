// Builds the asset catalog from arbitrary bytes taken as its container, then
// looks up every asset and the closure of every bundle it names.
// Seeds reach: CatalogBuilt
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/bundles/asset_catalog.h"
#include "engine/log_console.h"

namespace {
volatile size_t g_found;
// Reached only by a container whose catalog tables verified.
[[gnu::noinline]] void CatalogBuilt(size_t found) { g_found = found; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    auto container = AssetBundleMgr::BinaryBundle::Load(bytes);
    if (!container) return 0;
    std::vector<std::string> names;
    container->ForeachSubAssets([&](const std::string& n, const AssetBundleMgr::BundleFileInfo&) { names.push_back(n); });
    AssetBundleMgr::AssetCatalog catalog;
    catalog.Initialize(container);
    if (!catalog.IsValid()) return 0;
    size_t found = 0;
    for (const auto& n : names) {
        if (auto deps = catalog.GetAllDependenciesReal(n)) found += deps->size();
    }
    // Asset names are not listed in the container; try the entries' names and a few.
    for (const char* name : {"Assets/A.prefab", "Assets/B.prefab", "Assets/C.prefab", "Assets/D.prefab",
                             "Assets/a.prefab", "Assets/Bad.prefab"}) {
        if (catalog.GetAssetPathByAssetName(name)) ++found;
        AssetBundleMgr::AssetCatalog::Visited visited;
        AssetBundleMgr::AssetCatalog::NameSet out;
        catalog.CollectDependentAssetsSync(name, visited, out);
        found += out.size();
    }
    CatalogBuilt(found);
    return 0;
}
