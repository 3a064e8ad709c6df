#pragma once
// The installed bundle-info documents per root folder and the host's answer
// to whether a module's current version is on the device. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

#include "content/runtime/bundle_infos.h"
#include "engine/asset_bundle.h"

namespace AssetBundleMgr {

struct AbDownloadOptions;

class AbCaching {
public:
    static AbCaching& Default();

    // Installed by the host: whether the module's current version is downloaded.
    std::function<bool(const std::string& moduleName)> CustomVersionCachedFunc;
    std::function<std::string()> GetLocalPathFunc;

    void SetBundleInfos(const std::string& rootFolder, std::shared_ptr<BundleInfos> infos);
    // Empty root: the main root folder.
    std::shared_ptr<BundleInfos> GetBundleInfos(const std::string& rootFolder) const;
    bool TryGetModule(const std::string& rootFolder, const std::string& moduleName, std::vector<BundleInfo>& bundles) const;
    bool TryGetBundle(const std::string& rootFolder, const std::string& path, BundleInfo& bundle) const;
    std::vector<CatalogPart> GetCatalogParts(const std::string& rootFolder, const std::string& catalogName) const;

    // A record without URL is local content and counts as cached.
    bool IsVersionCached(const LocationToBundle& location) const;
    bool IsVersionCached(const std::string& rootFolder, const ModuleData& module, bool defaultValue) const;
    // False for an empty catalog or module name, or without the host's answer.
    bool IsVersionCached(const AbDownloadOptions& options) const;
    bool IsAssetInLocal(const std::string& moduleName) const;
    void Clear() { _bundleInfos.clear(); }

    // Open bundles by location id: a registered bundle is shared, else the
    // file is opened and registered (nothing when it does not open).
    engine::AssetBundlePtr LoadAssetBundle(int32_t id, const std::string& path);
    // Null when the open cannot start; the bundle registers once it is open.
    std::shared_ptr<engine::AssetBundleCreateRequest> LoadAssetBundleAsync(int32_t id, const std::string& path);
    engine::AssetBundlePtr GetAssetBundle(int32_t id) const;
    bool HasAssetBundle(int32_t id) const { return GetAssetBundle(id) != nullptr; }
    // Replaces what the id held.
    void RegisterAssetBundle(int32_t id, engine::AssetBundlePtr bundle);
    // Keeps the bundle registered first: the registered one when the id has
    // one, else the given (live) bundle, registered.
    engine::AssetBundlePtr AddAssetBundle(int32_t id, engine::AssetBundlePtr bundle);
    void UnloadAssetBundle(int32_t id, bool unloadAllLoadedObjects);
    // Unloads every registered bundle.
    void Release();
    // Deletes the default root folder under the persistent data folder with
    // all it holds, and says so ("KeyedAssets - 清除缓存完成").
    void ClearCache();
    // The resource manager's form of a root folder.
    static std::string TransformRootFolder(const std::string& rootFolder);
    size_t OpenBundleCount() const { return _loadedAssetBundles.size(); }

private:
    tsl::ordered_map<int32_t, engine::AssetBundlePtr> _loadedAssetBundles;
    tsl::ordered_map<std::string, std::shared_ptr<BundleInfos>> _bundleInfos;
};

}  // namespace AssetBundleMgr
