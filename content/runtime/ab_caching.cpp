/*
 * Answers which bundles a root folder describes, whether a module is on the device, and which
 * bundles are open. Two independent maps hold the state: documents by root folder and open bundles
 * by location id. Document queries go through GetBundleInfos, and the open-bundle paths through
 * GetAssetBundle, which hides bundles that were unloaded elsewhere. Whether a module is cached is
 * decided by the host's CustomVersionCachedFunc.
 */
#include "content/runtime/ab_caching.h"

#include <filesystem>

#include "content/runtime/ab_download_options.h"
#include "content/runtime/ab_profile.h"
#include "engine/application.h"
#include "engine/resource_manager.h"
#include "content/runtime/io_tool.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

AbCaching& AbCaching::Default() {
    static AbCaching instance;
    return instance;
}

// The folder is used as the key exactly as given, so a document meant for lookups with an empty
// root has to be installed under the name AbProfile::GetRootFolder() returns. A null document is
// accepted and reads as none.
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
    // Without a document for the root the answer is false and the output stays untouched.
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
    // A record that has a URL but lists no modules counts as not cached, because the default
    // passed here is false.
    return IsVersionCached(location.rootFolder, location.module, false);
}

// True only when the host confirms every listed module: with two modules of which one is missing,
// the result is false. An empty list gives the caller's default, even without a host function. The
// root folder plays no part.
bool AbCaching::IsVersionCached(const std::string&, const ModuleData& module, bool defaultValue) const {
    if (module.modules.empty()) return defaultValue;
    if (!CustomVersionCachedFunc) return false;
    for (const auto& m : module.modules)
        if (!CustomVersionCachedFunc(m.moduleName)) return false;
    return true;
}

bool AbCaching::IsVersionCached(const AbDownloadOptions& options) const {
    // The catalog name only has to be present; the host is asked about the module name alone.
    if (options.catalogName.empty() || options.moduleName.empty() || !CustomVersionCachedFunc) return false;
    return CustomVersionCachedFunc(options.moduleName);
}

bool AbCaching::IsAssetInLocal(const std::string& moduleName) const {
    return CustomVersionCachedFunc && CustomVersionCachedFunc(moduleName);
}

// A bundle that was unloaded directly reads as absent, so the load paths open the file again
// instead of sharing a dead one. The pointer needs no null check because RegisterAssetBundle
// stores no null.
engine::AssetBundlePtr AbCaching::GetAssetBundle(int32_t id) const {
    auto it = _loadedAssetBundles.find(id);
    return it == _loadedAssetBundles.end() || it->second->isUnloaded() ? nullptr : it->second;
}

void AbCaching::RegisterAssetBundle(int32_t id, engine::AssetBundlePtr bundle) {
    // Ignoring null lets LoadAssetBundle pass on a failed open without a check: the id stays free
    // and a later call tries again. Replacing an entry drops the old pointer but does not unload
    // that bundle.
    if (bundle) _loadedAssetBundles[id] = std::move(bundle);
}

engine::AssetBundlePtr AbCaching::LoadAssetBundle(int32_t id, const std::string& path) {
    if (auto open = GetAssetBundle(id)) return open;
    engine::AssetBundlePtr bundle;
    if (IOTool::IsJarPath(path)) {
        if (auto bytes = IOTool::ReadJarPath(path)) bundle = engine::AssetBundle::LoadFromMemory(std::move(*bytes));
    } else {
        bundle = engine::AssetBundle::LoadFromFile(path);
    }
    RegisterAssetBundle(id, bundle);
    return bundle;
}

// Does not look for an open bundle first, so two calls for one id start two requests. For a jar
// path the bytes are read during this call; only the opening is asynchronous.
std::shared_ptr<engine::AssetBundleCreateRequest> AbCaching::LoadAssetBundleAsync(int32_t id, const std::string& path) {
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
    if (IOTool::IsJarPath(path)) {
        auto bytes = IOTool::ReadJarPath(path);
        if (!bytes) return nullptr;
        request = engine::AssetBundle::LoadFromMemoryAsync(std::move(*bytes));
    } else {
        request = engine::AssetBundle::LoadFromFileAsync(path);
    }
    if (!request) return nullptr;
    // The callback is stored in the request itself, so a strong pointer here would form a cycle
    // and could keep the request alive.
    std::weak_ptr<engine::AssetBundleCreateRequest> weak = request;
    request->OnCompleted([this, id, weak] {
        // When two requests for one id finish, the first live bundle stays registered; the later
        // one remains reachable only through its own request.
        if (auto r = weak.lock(); r && r->assetBundle() && !GetAssetBundle(id)) RegisterAssetBundle(id, r->assetBundle());
    });
    return request;
}

// Callers must go on with the returned pointer, which may differ from the one they passed. A null
// or unloaded bundle gives null when the id holds nothing live.
engine::AssetBundlePtr AbCaching::AddAssetBundle(int32_t id, engine::AssetBundlePtr bundle) {
    if (auto held = GetAssetBundle(id)) return held;
    if (!bundle || bundle->isUnloaded()) return nullptr;
    RegisterAssetBundle(id, bundle);
    return bundle;
}

void AbCaching::Release() {
    // The map is emptied before any bundle unloads, so code that runs during Unload sees no
    // registered bundles and cannot disturb the loop.
    auto open = std::move(_loadedAssetBundles);
    _loadedAssetBundles.clear();
    for (auto& [id, bundle] : open)
        if (bundle && !bundle->isUnloaded()) bundle->Unload(true);
}

// Touches only the disk: installed documents and open bundles stay in memory. A folder that does
// not exist is no error.
void AbCaching::ClearCache() {
    const std::string folder = engine::Application::persistentDataPath() + "/" + AbProfile::DefaultRootFolder;
    std::error_code ec;
    if (std::filesystem::exists(folder, ec)) std::filesystem::remove_all(folder, ec);
    if (ec) Debug::LogError("KeyedAssets - ClearCache " + folder + ": " + ec.message());
    Debug::Log("KeyedAssets - 清除缓存完成");
}

std::string AbCaching::TransformRootFolder(const std::string& rootFolder) {
    return engine::ResourceManager::Instance().TransformRootFolder(rootFolder);
}

// The entry leaves the map before Unload, so a lookup made meanwhile no longer finds it. An
// unknown id does nothing, and a bundle already unloaded is only forgotten.
void AbCaching::UnloadAssetBundle(int32_t id, bool unloadAllLoadedObjects) {
    auto it = _loadedAssetBundles.find(id);
    if (it == _loadedAssetBundles.end()) return;
    auto bundle = std::move(it->second);
    _loadedAssetBundles.erase(it);
    if (!bundle->isUnloaded()) bundle->Unload(unloadAllLoadedObjects);
}

}  // namespace AssetBundleMgr
