#pragma once
// The asset catalog: for an asset name, the bundle that holds it, its path
// inside that bundle and what it needs. Read from the container
// "assetcatalog.bytes": the entry "CatalogMapping" (the asset rows),
// "ImplicitBundle" (shared bundles without an entry of their own) and one
// entry per bundle, named by its CRC in unsigned decimal, read on demand.
//
// Every table is verified before it is read, and indexes into its vectors are
// checked: a damaged table leaves that part unloaded, logged with its entry
// name. Main thread only.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tsl/ordered_set.h>
#include <unordered_map>
#include <vector>

#include "content/bundles/same_text.h"
#include "content/formats/binary_bundle.h"
#include "content/formats/catalog_bundle_index_set_generated.h"
#include "content/formats/catalog_bundle_info_generated.h"
#include "content/formats/implicit_bundle_set_generated.h"
#include "data/tables/blob_table.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

// A flag a caller sets to stop work it started; a null one never cancels.
class Cancellation {
public:
    void Cancel() { requested_ = true; }
    bool IsCancellationRequested() const { return requested_; }

private:
    std::atomic<bool> requested_{false};
};

struct CatalogItem {
    uint32_t AssetCRC = 0;
    uint32_t BundleCRC = 0;
    int32_t LocalAssetIndex = 0;
};

class AssetCatalog;

// An asset name kept at its call site: its first lookup in a catalog is
// remembered, and later ones take it without hashing or comparing the name
// until the catalog's index is built again. One key per thread.
class AssetNameKey {
public:
    explicit AssetNameKey(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

private:
    friend class AssetCatalog;
    std::string _name;
    mutable uint64_t _generation = 0;  // 0: never looked up
    mutable std::optional<CatalogItem> _item;
};

class AssetCatalog {
public:
    using BundleTable = config::BlobTable<CatalogBundleInfo>;
    using Visited = std::unordered_map<uint32_t, int>;
    using NameSet = tsl::ordered_set<std::string>;

    static constexpr const char* BundleName = "assetcatalog.bytes";
    static constexpr const char* CatalogMappingName = "CatalogMapping";
    static constexpr const char* ImplicitBundleName = "ImplicitBundle";

    AssetCatalog() = default;
    ~AssetCatalog();
    AssetCatalog(const AssetCatalog&) = delete;
    AssetCatalog& operator=(const AssetCatalog&) = delete;

    // Builds the indexes from an open container (owned from here on) or
    // from the container file; IsValid tells whether both index entries read.
    void Initialize(std::shared_ptr<BinaryBundle> container);
    void Initialize(const std::string& containerPath);
    Framework::Tasks::Task<void> InitializeAsync(std::string containerPath);
    bool IsValid() const { return _isValid; }

    std::optional<CatalogItem> GetCatalogItemByAssetName(const std::string& assetName) const;
    std::optional<CatalogItem> GetCatalogItemByAssetName(const AssetNameKey& key) const;
    // The same entries in place, null when unknown: the catalog's own row
    // (valid until it is built again) or the one the key remembers.
    const CatalogItem* FindCatalogItem(const std::string& assetName) const;
    // The name one reader found last, with its entry: a reader that asks for
    // one asset again and again compares the name instead of hashing it.
    // Valid for the index build it was taken from (its generation).
    struct NameMemo {
        const std::string* key = nullptr;
        const CatalogItem* item = nullptr;
        uint64_t generation = 0;
    };
    const CatalogItem* FindCatalogItem(const std::string& assetName, NameMemo& memo) const {
        if (memo.generation == _indexGeneration && SameText(*memo.key, assetName)) return memo.item;
        return FindAndRemember(assetName, memo);
    }
    const CatalogItem* FindCatalogItem(const AssetNameKey& key) const {
        if (key._generation != _indexGeneration) {
            const CatalogItem* item = FindCatalogItem(key._name);
            key._item = item ? std::optional<CatalogItem>(*item) : std::nullopt;
            key._generation = _indexGeneration;
        }
        return key._item ? &*key._item : nullptr;
    }
    std::optional<std::string> GetResourceBundleCRCByAssetName(const std::string& assetName) const;
    std::optional<std::string> GetAssetPathByCatalogItem(const std::optional<CatalogItem>& item) {
        return GetAssetPathByCatalogItem(item ? &*item : nullptr);
    }
    std::optional<std::string> GetAssetPathByCatalogItem(const CatalogItem* item);
    std::optional<std::string> GetAssetPathByAssetName(const std::string& assetName);
    // The same path, read in place (valid while the bundle's table stays loaded).
    std::optional<std::string_view> AssetPathViewByAssetName(const std::string& assetName);

    // The bundle's table, read and cached on demand; null when the container
    // has no such entry or it does not verify.
    const CatalogBundleInfo* GetOrLoadBundleInfo(uint32_t bundleCRC);
    Framework::Tasks::Task<const CatalogBundleInfo*> GetOrLoadBundleInfoAsync(uint32_t bundleCRC,
                                                                              const Cancellation* cancellation);
    void TryLoadBundleInfoSync(uint32_t bundleCRC);
    Framework::Tasks::Task<void> TryLoadBundleInfoAsync(uint32_t bundleCRC, const Cancellation* cancellation);
    bool UnloadBundleInfo(uint32_t bundleCRC);
    bool IsBundleInfoLoaded(uint32_t bundleCRC) const { return _loadBundleInfoMap.count(bundleCRC) > 0; }

    // The bundle and every bundle it needs, breadth first, each once; nullopt
    // for a name that is not an unsigned 32-bit decimal number.
    std::optional<std::vector<std::string>> GetAllDependenciesReal(const std::string& bundleName);

    // Adds the asset and the assets it uses directly (not theirs) to output.
    void CollectDependentAssetsSync(const std::string& assetName, Visited& visited, NameSet& output);
    Framework::Tasks::Task<void> CollectDependentAssetsAsync(std::string assetName, Visited& visited, NameSet& output,
                                                             const Cancellation* cancellation);
    Framework::Tasks::Task<void> CollectDependentAssetsAsync(uint32_t assetCRC, Visited& visited, NameSet& output,
                                                             const Cancellation* cancellation);

    void Dispose();

    // Unsigned decimal, no sign or leading zeros: the bundle's name.
    static std::string BundleKey(uint32_t bundleCRC) { return std::to_string(bundleCRC); }
    static std::optional<uint32_t> ParseBundleKey(const std::string& name);

private:
    const CatalogItem* FindAndRemember(const std::string& assetName, NameMemo& memo) const;
    bool BuildAssetIndex(const std::optional<BinaryBundle::Bytes>& bytes);
    bool BuildImplicitIndex(std::optional<BinaryBundle::Bytes> bytes);
    const CatalogBundleInfo* Cache(uint32_t bundleCRC, const std::optional<BinaryBundle::Bytes>& bytes);
    const BundleAssetInfo* AssetInfo(const CatalogBundleInfo* table, int32_t localIndex, const std::string& assetName) const;
    // Step 3 of a collection: the dependencies of one found asset.
    std::vector<uint32_t> NewDependencies(const CatalogBundleInfo* table, int32_t row, Visited& visited, NameSet& output);

    std::shared_ptr<BinaryBundle> _bundle;
    std::vector<std::string> _keyLib;
    std::vector<CatalogItem> _items;
    std::unordered_map<uint32_t, int32_t> _assetCRC2Index;
    std::unordered_map<std::string, int32_t> _key2Index;
    std::unordered_map<uint32_t, std::unique_ptr<BundleTable>> _loadBundleInfoMap;
    std::unordered_map<uint32_t, int32_t> _ImplicitBundleIndex;
    const ImplicitBundleSet* _implicitBundleSet = nullptr;
    std::vector<uint8_t> _implicitBundleSetBuffer;
    bool _isValid = false;
    // Which build of the name index this is; unique across catalogs, so a
    // key remembered from another catalog never matches.
    uint64_t _indexGeneration = NextIndexGeneration();
    static uint64_t NextIndexGeneration();
};

}  // namespace AssetBundleMgr
