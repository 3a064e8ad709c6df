#pragma once
// Which loads in progress need which bundle, so that a report of an
// on-demand bundle download can name the loads that caused it. While logging
// is on, each load of a path is counted and a path stays tracked until its
// last load has finished; with logging off the first finished load of a path
// ends its tracking. Bundles are the asset package's, by name. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

namespace AssetBundleMgr {

struct xAssetRefBundleData {
    explicit xAssetRefBundleData(std::string path);
    std::string assetPath;
    int32_t count = 0;
    // The asset's bundle, then the bundles it needs, in the manifest's order.
    std::vector<std::string> depBundles;
    std::string GetBundlesString() const;
};

class xAssetRefBundleAnalyzer {
public:
    bool enabled() const { return _enabled; }
    void set_enabled(bool on) { _enabled = on; }

    void AddAsset(const std::string& path);
    void RemoveAsset(const std::string& path);
    std::vector<std::string> GetRelativeAssets(const std::string& bundle) const;
    std::string GetRelativeAssetsString(const std::string& bundle) const;
    bool IsTracked(const std::string& path) const { return _pathMap.count(path) != 0; }
    // Every tracked entry in order of addition, kept while logging is on.
    const std::vector<std::shared_ptr<xAssetRefBundleData>>& datas() const { return _datas; }

private:
    bool _enabled = true;
    std::vector<std::shared_ptr<xAssetRefBundleData>> _datas;
    tsl::ordered_map<std::string, std::shared_ptr<xAssetRefBundleData>> _pathMap;
    tsl::ordered_map<std::string, std::vector<std::shared_ptr<xAssetRefBundleData>>> _bundleMap;
};

}  // namespace AssetBundleMgr
