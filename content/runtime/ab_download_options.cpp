/*
 * Turns a module, one of its bundles and the host's channel and address into the settings of one
 * download. The channel, catalog and relative path are joined into a local path, which then serves
 * both as the tail of the address and as the place under the root folder. Paths are checked before
 * the destination is built, so a refused bundle yields no options at all.
 */
#include "content/runtime/ab_download_options.h"

#include "content/runtime/contained_path.h"
#include "content/runtime/io_tool.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

std::optional<AbDownloadOptions> AbDownloadOptions::Create(const std::string& rootFolder, const std::string& channel,
                                                           const std::string& url, const ModuleData& module,
                                                           const BundleInfo& bundle, bool trustCache, std::string* error) {
    AbDownloadOptions o;
    o.rootFolder = rootFolder;
    o.version = module.version;
    o.catalogName = module.catalogName;
    o.moduleName = module.moduleName;
    o.fileInfo = bundle.fileInfo;
    o.trustCache = trustCache;
    o.localPath = CombinePath({channel, bundle.catalog, bundle.fileInfo.relativePath});
    // The relative path is checked alone as well as joined, because the folders in front can
    // absorb parent steps: android/default/../../x resolves to x, which is still inside the root.
    if (!IsContainedRelativePath(rootFolder) || !IsContainedRelativePath(o.localPath) ||
        !IsContainedRelativePath(bundle.fileInfo.relativePath)) {
        const std::string why = "AbDownloadOptions: bundle " + bundle.fileInfo.relativePath + " of module " +
                                module.moduleName + " leaves the root folder " + rootFolder;
        Debug::LogError(why);
        if (error) *error = why;
        return std::nullopt;
    }
    o.dstPath = IOTool::GetCachedPath({rootFolder, o.localPath});
    // Exactly one slash joins the two: cdn and cdn/ both give cdn/android/default/a.bundle. With
    // an empty address the local path stands alone.
    o.url = url.empty() ? o.localPath : (url.back() == '/' ? url : url + "/") + o.localPath;
    return o;
}

std::vector<AbDownloadOptions> AbDownloadOptions::CreateList(const std::string& rootFolder, const std::string& channel,
                                                             const std::string& url, const ModuleData& module,
                                                             const std::vector<BundleInfo>& bundles, bool trustCache) {
    std::vector<AbDownloadOptions> out;
    out.reserve(bundles.size());
    // A refused bundle is logged by Create and skipped, so the list can be shorter than the input
    // and positions need not match.
    for (const auto& b : bundles)
        if (auto o = Create(rootFolder, channel, url, module, b, trustCache)) out.push_back(std::move(*o));
    return out;
}

std::string AbDownloadOptions::ToString() const {
    return "Root: " + rootFolder + ", Catalog: " + catalogName + ", Module: " + moduleName + ", Download: " + url +
           ", DstPath: " + dstPath + ", Version: " + version;
}

}  // namespace AssetBundleMgr
