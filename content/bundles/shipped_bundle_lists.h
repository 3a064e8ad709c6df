#pragma once
// The two lists of bundles that ship with the application: the packaged one
// ("StreamingAssetsList.txt", read from the shipped bundle folder) and the
// asset-delivery one ("AssetPackDelivery.txt", read through the packaged
// content reader). Each maps a bundle name to its hash, both lower-cased.
//
// Format: UTF-8 records separated by line feeds, each trimmed and split at
// tabs; a record of exactly two fields is name and hash, any other is
// skipped. A name listed twice stops the list there with an error: the
// records before it stay and the first hash wins.

#include <string>
#include <string_view>
#include <unordered_map>

namespace AssetBundleMgr {

class ShippedBundleLists {
public:
    using List = std::unordered_map<std::string, std::string>;

    // Adds the records to the list; false (with an error line) when it met a duplicate.
    static bool ParseBundleList(std::string_view text, List& list, std::string_view listName);

    void InitInPackageResourcesCache();
    void LoadStreamingAssets();
    void LoadPADBundles();
    bool IsInPackage(const std::string& name, const std::string& hash) const;
    bool IsInPAD(const std::string& name, const std::string& hash) const;

    List m_StreamingAssetsCaches;
    List m_padBundlesCaches;
};

}  // namespace AssetBundleMgr
