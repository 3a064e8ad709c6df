#pragma once
// The item view content bundle that tools/view_bundle_tool builds from the
// view template file, opened as packaged content through LoadAssetMgr: its
// manifest gives the bundle's version row, its catalog maps each template
// path to the bundle, and templates are instantiated through the loader
// (InstantiateSync), which opens the bundle on the first read. Main thread.

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "content/bundles/asset_operator_reference.h"
#include "content/bundles/load_asset_mgr.h"

namespace engine {
class GameObject;
}

namespace AssetBundleMgr {

class ItemViewsBundle {
public:
    static constexpr const char* kBundleName = "itemviews";
    static constexpr const char* kCatalogFile = "ItemViewsCatalog.bytes";
    static constexpr const char* kManifestFile = "item_views_bundle.json";

    // Reads the manifest and catalog in folder and sets the loader up for
    // them (bundle mode, the folder as packaged content). False with the
    // reason when the folder holds no readable bundle.
    bool Open(const std::string& folder, std::string& error);
    // Leaves the loader as it found it; drops the copies' references.
    void Close();
    ~ItemViewsBundle() { Close(); }

    bool isOpen() const { return open_; }
    bool Holds(const std::string& path) const;
    // A new copy of the path's template through the loader; null when the
    // bundle does not hold it or the read failed.
    engine::GameObject* Instantiate(const std::string& path);
    // The references of copies that are gone are given back (Instantiate
    // sweeps each time the list of copies has doubled).
    void Prune();
    int instantiated() const { return instantiated_; }

private:
    bool open_ = false;
    bool previousMode_ = false;
    std::string previousStreaming_;
    ResourceVersionTable table_;
    // Asked on every copy: a hash set, not a sorted list.
    std::unordered_set<std::string> paths_;
    std::vector<std::shared_ptr<InstacnceOperatorReference>> copies_;
    static constexpr size_t kFirstPrune = 64;
    size_t pruneAt_ = kFirstPrune;
    int instantiated_ = 0;
};

}  // namespace AssetBundleMgr
