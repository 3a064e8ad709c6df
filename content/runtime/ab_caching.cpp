#include "content/runtime/ab_caching.h"

#include "content/runtime/ab_profile.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

AbCaching& AbCaching::Default() {
    static AbCaching instance;
    return instance;
}

void AbCaching::SetBundleInfos(const std::string& rootFolder, std::shared_ptr<BundleInfos> infos) {
    Debug::Log("KeyedAssets - SetBundleInfos: " + rootFolder + ", " + (infos ? infos->version : std::string()));
    _bundleInfos[rootFolder] = std::move(infos);
}

std::shared_ptr<BundleInfos> AbCaching::GetBundleInfos(const std::string& rootFolder) const {
    auto it = _bundleInfos.find(rootFolder.empty() ? AbProfile::GetRootFolder() : rootFolder);
    return it == _bundleInfos.end() ? nullptr : it->second;
}

bool AbCaching::TryGetModule(const std::string& rootFolder, const std::string& moduleName,
                             std::vector<BundleInfo>& bundles) const {
    auto infos = GetBundleInfos(rootFolder);
    return infos && infos->TryGetModule(moduleName, bundles);
}

bool AbCaching::TryGetBundle(const std::string& rootFolder, const std::string& path, BundleInfo& bundle) const {
    auto infos = GetBundleInfos(rootFolder);
    return infos && infos->TryGetBundle(path, bundle);
}

std::vector<CatalogPart> AbCaching::GetCatalogParts(const std::string& rootFolder, const std::string& catalogName) const {
    auto infos = GetBundleInfos(rootFolder);
    return infos ? infos->GetCatalogParts(catalogName) : std::vector<CatalogPart>{};
}

bool AbCaching::IsVersionCached(const LocationToBundle& location) const {
    if (location.url.empty()) return true;
    return IsVersionCached(location.rootFolder, location.module, false);
}

bool AbCaching::IsVersionCached(const std::string&, const ModuleData& module, bool defaultValue) const {
    if (module.modules.empty()) return defaultValue;
    if (!CustomVersionCachedFunc) return false;
    for (const auto& m : module.modules)
        if (!CustomVersionCachedFunc(m.moduleName)) return false;
    return true;
}

bool AbCaching::IsAssetInLocal(const std::string& moduleName) const {
    return CustomVersionCachedFunc && CustomVersionCachedFunc(moduleName);
}

}  // namespace AssetBundleMgr
