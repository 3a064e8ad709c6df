#pragma once
// A module's asset-to-bundle dependencies as data: each entry names its
// assets, its key and the bundles it needs. Kept as data types; nothing
// reads them in a flow.

#include <string>
#include <vector>

namespace AssetBundleMgr {

struct DLCAbData {
    std::string assets;
    std::string key;
    std::vector<std::string> abs;
    // The first bundle name, or empty.
    std::string ab() const { return abs.empty() ? std::string() : abs.front(); }
    void set_ab(std::string name) { abs.push_back(std::move(name)); }
};

struct DLCDependencies {
    std::vector<std::string> datas;
};

struct CatalogAbs {
    std::vector<DLCAbData> datas;
    // Every bundle name of the entries, in order, once per distinct first bundle.
    DLCDependencies ToDependencies() const;
    // The same as text: the names of one entry tab-separated, one entry a line.
    std::string ToDependencieString() const;
};

// Asset-pack delivery is off: nothing is in a pack and nothing is fetched.
struct PadHooks {
    static bool IsInPAD(const std::string&, const std::string&) { return false; }
    static bool IsBundleInPAD(const std::string&) { return false; }
    static void RetrievePADAssetConfig() {}
    static void RemoveBundlesInPAD(const std::vector<std::string>&) {}
};

}  // namespace AssetBundleMgr
