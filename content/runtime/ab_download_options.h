#pragma once
// One bundle download: where it comes from and where it is stored. The
// bundle's relative path comes with downloaded documents, so options are
// made only for a path that stays under the root folder.

#include <optional>
#include <string>
#include <vector>

#include "content/runtime/bundle_infos.h"

namespace AssetBundleMgr {

struct AbDownloadOptions {
    bool runOnOtherThread = false;
    bool compress = false;
    bool trustCache = false;
    std::string url;
    std::string rootFolder;
    std::string localPath;
    std::string dstPath;
    std::string version;
    std::string catalogName;
    std::string moduleName;
    DownloadFileInfo fileInfo;

    // Nothing, with the reason naming the bundle, for a path that leaves its folder.
    static std::optional<AbDownloadOptions> Create(const std::string& rootFolder, const std::string& channel,
                                                   const std::string& url, const ModuleData& module,
                                                   const BundleInfo& bundle, bool trustCache, std::string* error = nullptr);
    static std::vector<AbDownloadOptions> CreateList(const std::string& rootFolder, const std::string& channel,
                                                     const std::string& url, const ModuleData& module,
                                                     const std::vector<BundleInfo>& bundles, bool trustCache);
    std::string ToString() const;
};

}  // namespace AssetBundleMgr
