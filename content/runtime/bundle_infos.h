#pragma once
// The bundle-info document "BundleInfos.json" of one content version:
// catalogs, their modules and each module's bundle files, with the indexes
// built from it. The document comes with downloaded content, so every
// relativePath must stay under its catalog folder: "..", rooted paths and
// backslashes are refused, naming the record, and so are two bundles with
// the same path.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

#include "engine/asset_bundle.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

struct DownloadFileInfo {
    int32_t size = 0;
    std::string relativePath;
    std::string absolutePath;
    std::string md5;
    bool operator==(const DownloadFileInfo&) const = default;
};

struct BundleInfo {
    std::string catalog;
    std::string module;
    std::string path;
    std::string md5;
    std::string group;
    DownloadFileInfo fileInfo;
};

struct ModuleBundles {
    std::string catalogName;
    std::string moduleName;
    std::vector<BundleInfo> bundles;
};

struct CatalogBundles {
    std::string catalogName;
    std::vector<ModuleBundles> modules;
};

struct CatalogPart {
    std::string key;
    std::string catalogName;
    std::string partName;
};

struct ModuleData {
    bool inInstallPack = false;
    std::string catalogName;
    std::string moduleName;
    std::string version;
    std::vector<std::string> assetPaths;
    std::vector<int32_t> dependencies;
    std::vector<ModuleData> modules;  // the expanded dependencies
    int32_t GetHashCode() const;
    bool operator==(const ModuleData& o) const { return GetHashCode() == o.GetHashCode(); }
};

// "modules.json" as stored: each record's dependencies index this list.
struct ModuleSet {
    std::vector<ModuleData> modules;
};


struct LocationToBundle {
    std::string rootFolder;
    std::string channel;
    std::string catalogName;
    std::string url;
    std::string originPath;
    std::string localPath;
    ModuleData module;
    BundleInfo bundleInfo;
};

class BundleInfos {
public:
    bool isRemote = false;
    std::string channel;
    std::string version;
    std::vector<CatalogBundles> catalogs;

    // Parses a document; nothing, with the reason, for bad JSON, a member of
    // the wrong type or a path that would leave its folder.
    static std::optional<BundleInfos> Parse(std::span<const uint8_t> bytes, std::string& error);

    // Builds the indexes; false, with the reason, for two bundles with the
    // same path or two first-pack files with the same key.
    bool Initialize(std::string& error);

    bool TryGetModule(const std::string& moduleName, std::vector<BundleInfo>& bundles) const;
    bool TryGetBundle(const std::string& path, BundleInfo& bundle) const;
    // The first-pack file's relative path (with its MD5 suffix) of a key path.
    std::optional<std::string> GetPathWithMd5(const std::string& keyPath) const;
    std::optional<ModuleBundles> GetModule(const BundleInfo& bundle);
    std::string GetCatalogName(const BundleInfo& bundle);
    std::vector<CatalogPart> GetCatalogParts(const std::string& catalogName) const;
    std::string Compare(const BundleInfos& other) const;
    static std::string GetFileSize(int64_t size, int32_t width = 0);

    // Bundles opening after an on-demand download, by bundle name.
    using BundleRequest = std::shared_ptr<engine::AssetBundleCreateRequest>;
    void AddBundleRequest(const std::string& name, BundleRequest request);
    bool TryGetBundleRequest(const std::string& name, BundleRequest& request) const;
    void RemoveBundleRequest(const std::string& name);

    // Asset-pack delivery is off: nothing to retrieve, done at once.
    Framework::Tasks::Task<void> RetrieveAssetPackBatchAsync() const;

private:
    void UpdateCatalogs();
    std::vector<CatalogPart> _catalogParts;
    tsl::ordered_map<std::string, std::vector<BundleInfo>> _modules;
    tsl::ordered_map<std::string, BundleInfo> _pathToInfo;
    tsl::ordered_map<std::string, BundleInfo> _firstPacksInfo;
    std::optional<tsl::ordered_map<std::string, ModuleBundles>> _bundleModules;
    tsl::ordered_map<std::string, BundleRequest> _bundleRequests;
};

// Path.Combine of the parts that are not empty.
std::string CombinePath(std::initializer_list<std::string_view> parts);

}  // namespace AssetBundleMgr
