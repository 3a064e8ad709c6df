/*
 * Turns the catalog container into in-memory indexes and answers asset and bundle queries from
 * them. Initialization fills a row table with lookups by name and by CRC, then the index of
 * implicit bundles; a bundle's own table is read when a query first needs it and stays cached
 * until it is unloaded or the catalog is disposed. An asset name leads to its row, whose bundle
 * CRC and local index pick the asset's record in that bundle's table. Rebuilding or disposing the
 * name index changes its generation, which is how remembered lookups find out that they are stale.
 */
#include "content/bundles/asset_catalog.h"

#include "content/formats/verified_root.h"
#include "engine/log_console.h"

namespace AssetBundleMgr {

namespace {
void LogError(const std::string& message) { engine::LogConsole::Write(engine::LogType::Error, message); }

// An asynchronous entry read; a failed read is logged and gives nothing.
Framework::Tasks::Task<std::optional<BinaryBundle::Bytes>> ReadEntry(std::shared_ptr<BinaryBundle> bundle,
                                                                     std::string name) {
    std::optional<BinaryBundle::Bytes> bytes;
    // The block covers the call as well as the await, so a failure to start the read and a failure
    // during it end the same way, as an empty result the callers already handle.
    try {
        auto read = bundle->LoadAssetAsync(name);
        bytes = co_await read;
    } catch (const std::exception& e) {
        LogError("AssetCatalog - reading " + name + " failed: " + e.what());
    }
    co_return bytes;
}
}  // namespace

AssetCatalog::~AssetCatalog() { Dispose(); }

// Reverses BundleKey, accepting digits only. Ten characters are enough for 4294967295, the largest
// 32-bit value, and keep the 64-bit sum at or below 9999999999, so it cannot wrap before the range
// test. "4294967296" therefore passes the loop and is refused at the end, while "-7" and "7x" fail
// on a character. Leading zeros are accepted: "007" gives 7.
std::optional<uint32_t> AssetCatalog::ParseBundleKey(const std::string& name) {
    if (name.empty() || name.size() > 10) return std::nullopt;
    uint64_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(v);
}

void AssetCatalog::Initialize(const std::string& containerPath) { Initialize(BinaryBundle::Load(containerPath)); }

void AssetCatalog::Initialize(std::shared_ptr<BinaryBundle> container) {
    _bundle = std::move(container);
    // Cleared first, so each early return below leaves the catalog invalid. Name lookups depend
    // only on the asset index: when just the implicit entry is missing or damaged, they work
    // although IsValid is false.
    _isValid = false;
    if (!_bundle || !_bundle->Contains(CatalogMappingName)) return;
    if (!BuildAssetIndex(_bundle->LoadAsset(CatalogMappingName))) return;
    if (!_bundle->Contains(ImplicitBundleName)) return;
    _isValid = BuildImplicitIndex(_bundle->LoadAsset(ImplicitBundleName));
}

// Follows the same steps as the blocking Initialize, with each read awaited. The coroutine uses
// members after every suspension, so the catalog must outlive the returned task.
Framework::Tasks::Task<void> AssetCatalog::InitializeAsync(std::string containerPath) {
    auto open = BinaryBundle::LoadAsync(std::move(containerPath));
    _bundle = co_await open;
    _isValid = false;
    if (!_bundle || !_bundle->Contains(CatalogMappingName)) co_return;
    auto mapping = ReadEntry(_bundle, CatalogMappingName);
    std::optional<BinaryBundle::Bytes> mappingBytes = co_await mapping;
    if (!BuildAssetIndex(mappingBytes)) co_return;
    if (!_bundle->Contains(ImplicitBundleName)) co_return;
    auto implicit = ReadEntry(_bundle, ImplicitBundleName);
    std::optional<BinaryBundle::Bytes> implicitBytes = co_await implicit;
    _isValid = BuildImplicitIndex(std::move(implicitBytes));
}

// Builds the four containers as locals and moves them into the members only after the last row has
// passed. A row without a name or with a repeated one makes the whole mapping fail and leaves the
// members as they were. A mapping without a row vector counts as zero rows and succeeds.
bool AssetCatalog::BuildAssetIndex(const std::optional<BinaryBundle::Bytes>& bytes) {
    if (!bytes) return false;
    const CatalogBundleIndexSet* set = VerifiedRoot<CatalogBundleIndexSet>(*bytes, CatalogMappingName);
    if (!set) return false;
    const auto* data = set->Data();
    const size_t n = data ? data->size() : 0;
    std::vector<std::string> keys(n);
    std::vector<CatalogItem> items(n);
    std::unordered_map<std::string, int32_t> byName(n);
    std::unordered_map<uint32_t, int32_t> byCrc(n);
    for (size_t i = 0; i < n; ++i) {
        const CatalogBundleIndex* row = data->Get(static_cast<flatbuffers::uoffset_t>(i));
        if (!row || !row->AssetName()) {
            LogError("AssetCatalog - " + std::string(CatalogMappingName) + " row " + std::to_string(i) + " has no name");
            return false;
        }
        keys[i] = row->AssetName()->str();
        // Names must be unique, since a name has to lead to one row. Asset CRCs may repeat; a
        // search by CRC then finds the lowest row.
        if (!byName.emplace(keys[i], static_cast<int32_t>(i)).second) {
            LogError("AssetCatalog - " + std::string(CatalogMappingName) + " names " + keys[i] + " twice");
            return false;
        }
        items[i] = {row->AssetCRC(), row->BundleCRC(), row->LocalAssetIndex()};
        byCrc.emplace(row->AssetCRC(), static_cast<int32_t>(i));  // the first row wins
    }
    // The key and item vectors run in parallel: position i in both describes row i, and both maps
    // store that position.
    _keyLib = std::move(keys);
    _items = std::move(items);
    _key2Index = std::move(byName);
    _assetCRC2Index = std::move(byCrc);
    // Keys and memos filled from the previous index carry its number and stop matching here.
    // Without this a memo would go on using pointers into the replaced vectors.
    _indexGeneration = NextIndexGeneration();
    return true;
}

bool AssetCatalog::BuildImplicitIndex(std::optional<BinaryBundle::Bytes> bytes) {
    if (!bytes) return false;
    if (!VerifiedRoot<ImplicitBundleSet>(*bytes, ImplicitBundleName)) return false;
    // The root is a view into the bytes, not a copy, so the buffer moves into the catalog first
    // and the root is then taken from the member that keeps it alive.
    _implicitBundleSetBuffer = std::move(*bytes);
    _implicitBundleSet = flatbuffers::GetRoot<ImplicitBundleSet>(_implicitBundleSetBuffer.data());
    // A set without infos is accepted and adds nothing to the index. Of several infos with the
    // same CRC, the first one added is kept.
    if (const auto* infos = _implicitBundleSet->BundleInfos())
        for (flatbuffers::uoffset_t i = 0; i < infos->size(); ++i)
            if (const ImplicitBundleInfo* info = infos->Get(i))
                _ImplicitBundleIndex.emplace(info->BundleCRC(), static_cast<int32_t>(i));
    return true;
}

const CatalogItem* AssetCatalog::FindCatalogItem(const std::string& assetName) const {
    auto it = _key2Index.find(assetName);
    return it == _key2Index.end() ? nullptr : &_items[static_cast<size_t>(it->second)];
}

// The slow path behind the memo overload. The memo points at the catalog's own copy of the name,
// so the caller's string may go away. A miss leaves the memo untouched, so the name it held before
// still answers quickly.
const CatalogItem* AssetCatalog::FindAndRemember(const std::string& assetName, NameMemo& memo) const {
    auto it = _key2Index.find(assetName);
    if (it == _key2Index.end()) return nullptr;
    const auto row = static_cast<size_t>(it->second);
    memo = {&_keyLib[row], &_items[row], _indexGeneration};
    return memo.item;
}

std::optional<CatalogItem> AssetCatalog::GetCatalogItemByAssetName(const std::string& assetName) const {
    const CatalogItem* item = FindCatalogItem(assetName);
    return item ? std::optional<CatalogItem>(*item) : std::nullopt;
}

// After the key's first lookup in this index build the answer comes from the key itself. Misses
// are remembered too, as an empty item.
std::optional<CatalogItem> AssetCatalog::GetCatalogItemByAssetName(const AssetNameKey& key) const {
    const CatalogItem* item = FindCatalogItem(key);
    return item ? std::optional<CatalogItem>(*item) : std::nullopt;
}

// Counts from 1 because 0 in a key or memo stands for "not looked up yet". The counter is shared
// by all catalogs, which keeps their numbers distinct; relaxed order is enough, as only uniqueness
// matters.
uint64_t AssetCatalog::NextIndexGeneration() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The bundle's entry name in the container, for example "10" for CRC 10. It comes from the row
// alone, so no bundle table is read.
std::optional<std::string> AssetCatalog::GetResourceBundleCRCByAssetName(const std::string& assetName) const {
    auto item = GetCatalogItemByAssetName(assetName);
    if (!item) return std::nullopt;
    return BundleKey(item->BundleCRC);
}

// Picks one asset's record out of a bundle's table. The index comes from another table, the
// mapping, so it is checked against this one: index 9 in a table of two assets is logged and gives
// null. The name serves the log message only; the path lookups pass the bundle's key there and
// NewDependencies passes the asset's name.
const BundleAssetInfo* AssetCatalog::AssetInfo(const CatalogBundleInfo* table, int32_t localIndex,
                                               const std::string& assetName) const {
    if (!table || !table->Assets()) return nullptr;
    if (localIndex < 0 || static_cast<flatbuffers::uoffset_t>(localIndex) >= table->Assets()->size()) {
        LogError("AssetCatalog - " + assetName + ": LocalAssetIndex " + std::to_string(localIndex) +
                 " lies outside its bundle's assets");
        return nullptr;
    }
    return table->Assets()->Get(static_cast<flatbuffers::uoffset_t>(localIndex));
}

std::optional<std::string> AssetCatalog::GetAssetPathByCatalogItem(const CatalogItem* item) {
    if (!item) return std::nullopt;
    const CatalogBundleInfo* table = GetOrLoadBundleInfo(item->BundleCRC);
    const BundleAssetInfo* info = AssetInfo(table, item->LocalAssetIndex, BundleKey(item->BundleCRC));
    if (!info || !info->AssetPath()) return std::nullopt;
    return info->AssetPath()->str();
}

std::optional<std::string> AssetCatalog::GetAssetPathByAssetName(const std::string& assetName) {
    // The temporary optional lives until the end of the full expression, so the pointer the inline
    // overload takes from it stays good throughout the call.
    return GetAssetPathByCatalogItem(GetCatalogItemByAssetName(assetName));
}

std::optional<std::string_view> AssetCatalog::AssetPathViewByAssetName(const std::string& assetName) {
    const std::optional<CatalogItem> item = GetCatalogItemByAssetName(assetName);
    if (!item) return std::nullopt;
    const CatalogBundleInfo* table = GetOrLoadBundleInfo(item->BundleCRC);
    const BundleAssetInfo* info = AssetInfo(table, item->LocalAssetIndex, BundleKey(item->BundleCRC));
    if (!info || !info->AssetPath()) return std::nullopt;
    return info->AssetPath()->string_view();
}

// The common end of blocking and asynchronous loads: builds the table, stores it and returns its
// root. Nothing is stored on failure, so a later request reads the entry again. The map holds
// tables through unique pointers, so growing it does not move them, and a returned root lasts
// until UnloadBundleInfo or Dispose.
const CatalogBundleInfo* AssetCatalog::Cache(uint32_t bundleCRC, const std::optional<BinaryBundle::Bytes>& bytes) {
    if (!bytes) return nullptr;
    // An overlapping read that finished first already cached the table.
    if (auto it = _loadBundleInfoMap.find(bundleCRC); it != _loadBundleInfoMap.end()) return it->second->table;
    auto table = std::make_unique<BundleTable>();
    try {
        table->Init(*bytes, BundleKey(bundleCRC), nullptr, engine::Allocator::Persistent);
    } catch (const std::exception&) {
        LogError("Content table " + BundleKey(bundleCRC) + " is damaged and was not loaded");
        return nullptr;
    }
    // Taken before the move below, which leaves the local pointer empty.
    const CatalogBundleInfo* root = table->table;
    _loadBundleInfoMap.emplace(bundleCRC, std::move(table));
    return root;
}

const CatalogBundleInfo* AssetCatalog::GetOrLoadBundleInfo(uint32_t bundleCRC) {
    if (auto it = _loadBundleInfoMap.find(bundleCRC); it != _loadBundleInfoMap.end()) return it->second->table;
    const std::string key = BundleKey(bundleCRC);
    if (!_bundle || !_bundle->Contains(key)) return nullptr;
    return Cache(bundleCRC, _bundle->LoadAsset(key));
}

// The flag is tested once, before the read starts. A cancel that arrives during the read does not
// stop it, and the table is still cached.
Framework::Tasks::Task<const CatalogBundleInfo*> AssetCatalog::GetOrLoadBundleInfoAsync(uint32_t bundleCRC,
                                                                                         const Cancellation* cancellation) {
    if (cancellation && cancellation->IsCancellationRequested()) co_return nullptr;
    if (auto it = _loadBundleInfoMap.find(bundleCRC); it != _loadBundleInfoMap.end()) co_return it->second->table;
    if (!_bundle) co_return nullptr;
    auto read = ReadEntry(_bundle, BundleKey(bundleCRC));
    std::optional<BinaryBundle::Bytes> bytes = co_await read;
    co_return Cache(bundleCRC, bytes);
}

void AssetCatalog::TryLoadBundleInfoSync(uint32_t bundleCRC) {
    if (_loadBundleInfoMap.count(bundleCRC) || !_bundle) return;
    Cache(bundleCRC, _bundle->LoadAsset(BundleKey(bundleCRC)));
}

Framework::Tasks::Task<void> AssetCatalog::TryLoadBundleInfoAsync(uint32_t bundleCRC, const Cancellation* cancellation) {
    if ((cancellation && cancellation->IsCancellationRequested()) || _loadBundleInfoMap.count(bundleCRC) || !_bundle)
        co_return;
    auto read = ReadEntry(_bundle, BundleKey(bundleCRC));
    std::optional<BinaryBundle::Bytes> bytes = co_await read;
    Cache(bundleCRC, bytes);
}

// Pointers from GetOrLoadBundleInfo and path views into this table end here; the next query for
// the bundle reads it afresh.
bool AssetCatalog::UnloadBundleInfo(uint32_t bundleCRC) {
    auto it = _loadBundleInfoMap.find(bundleCRC);
    if (it == _loadBundleInfoMap.end()) return false;
    it->second->Dispose();
    _loadBundleInfoMap.erase(it);
    return true;
}

// Walks the dependencies level by level. If 10 and 20 need each other, level {10} records 10 and
// queues 20, level {20} records 20 and queues 10, and the third level finds 10 already reached and
// queues nothing, so the result is 10, 20. The walk loads and caches the tables it passes through.
std::optional<std::vector<std::string>> AssetCatalog::GetAllDependenciesReal(const std::string& bundleName) {
    std::optional<uint32_t> start = ParseBundleKey(bundleName);
    if (!start) return std::nullopt;
    std::unordered_map<uint32_t, int> reached(16);
    std::vector<uint32_t> order;
    std::vector<uint32_t> level{*start}, next;
    level.reserve(16);
    next.reserve(16);
    while (!level.empty()) {
        for (uint32_t x : level) {
            const flatbuffers::Vector<uint32_t>* deps = nullptr;
            // The bundle's own table comes first; the implicit set is asked when there is none or
            // it could not be loaded.
            if (const CatalogBundleInfo* table = GetOrLoadBundleInfo(x)) {
                deps = table->DependentBudnleCRCs();
            } else {
                auto it = _ImplicitBundleIndex.find(x);
                // A bundle found in neither place is left out of the result, so a well-formed but
                // unknown start gives an empty list rather than nullopt.
                if (it == _ImplicitBundleIndex.end() || !_implicitBundleSet) continue;
                deps = _implicitBundleSet->BundleInfos()->Get(static_cast<flatbuffers::uoffset_t>(it->second))
                           ->DependentBundleCRCs();
            }
            // This keeps a bundle at its first position when several paths lead to it, and it is
            // what ends the walk on a cycle.
            if (!reached.emplace(x, static_cast<int>(order.size())).second) continue;
            order.push_back(x);
            if (deps) next.insert(next.end(), deps->begin(), deps->end());
        }
        level.swap(next);
        next.clear();
    }
    std::vector<std::string> names;
    names.reserve(order.size());
    for (uint32_t c : order) names.push_back(BundleKey(c));
    return names;
}

// Adds the direct dependencies not yet visited to the output and returns their bundles, leaving
// the loading to the caller, which does it blocking or awaited. A bundle may appear twice in the
// list; the load functions skip one that is already cached.
std::vector<uint32_t> AssetCatalog::NewDependencies(const CatalogBundleInfo* table, int32_t row, Visited& visited,
                                                    NameSet& output) {
    std::vector<uint32_t> bundles;
    const CatalogItem& item = _items[static_cast<size_t>(row)];
    const BundleAssetInfo* info = AssetInfo(table, item.LocalAssetIndex, _keyLib[static_cast<size_t>(row)]);
    if (!info || !info->DependentAssetCRCs()) return bundles;
    for (uint32_t d : *info->DependentAssetCRCs()) {
        if (!visited.emplace(d, 0).second) continue;
        auto it = _assetCRC2Index.find(d);
        if (it == _assetCRC2Index.end()) continue;  // stays marked as visited
        output.insert(_keyLib[static_cast<size_t>(it->second)]);
        bundles.push_back(_items[static_cast<size_t>(it->second)].BundleCRC);
    }
    return bundles;
}

void AssetCatalog::CollectDependentAssetsSync(const std::string& assetName, Visited& visited, NameSet& output) {
    auto it = _key2Index.find(assetName);
    if (it == _key2Index.end()) return;
    const int32_t row = it->second;
    // Visited holds asset CRCs and is shared across calls, so an asset collected earlier, even as
    // a dependency of another, is not expanded again.
    if (!visited.emplace(_items[static_cast<size_t>(row)].AssetCRC, 0).second) return;
    output.insert(assetName);
    const CatalogBundleInfo* table = GetOrLoadBundleInfo(_items[static_cast<size_t>(row)].BundleCRC);
    if (!table) return;
    for (uint32_t bundle : NewDependencies(table, row, visited, output)) TryLoadBundleInfoSync(bundle);
}

Framework::Tasks::Task<void> AssetCatalog::CollectDependentAssetsAsync(std::string assetName, Visited& visited,
                                                                       NameSet& output, const Cancellation* cancellation) {
    auto it = _key2Index.find(assetName);
    if (it == _key2Index.end()) co_return;
    auto collect = CollectDependentAssetsAsync(_items[static_cast<size_t>(it->second)].AssetCRC, visited, output,
                                               cancellation);
    co_await collect;
}

// Visited, output and the cancellation flag are used after suspensions, so the caller must keep
// them alive until the task ends. The asset's name goes into the output before the flag is first
// tested; a cancelled collection still reports it.
Framework::Tasks::Task<void> AssetCatalog::CollectDependentAssetsAsync(uint32_t assetCRC, Visited& visited,
                                                                       NameSet& output, const Cancellation* cancellation) {
    auto it = _assetCRC2Index.find(assetCRC);
    if (it == _assetCRC2Index.end()) co_return;
    const int32_t row = it->second;
    if (!visited.emplace(assetCRC, 0).second) co_return;
    output.insert(_keyLib[static_cast<size_t>(row)]);
    auto load = GetOrLoadBundleInfoAsync(_items[static_cast<size_t>(row)].BundleCRC, cancellation);
    const CatalogBundleInfo* table = co_await load;
    if (!table) co_return;
    for (uint32_t bundle : NewDependencies(table, row, visited, output)) {
        auto preload = TryLoadBundleInfoAsync(bundle, cancellation);
        co_await preload;
    }
}

void AssetCatalog::Dispose() {
    BinaryBundle::Unload(_bundle);
    _bundle.reset();
    _key2Index.clear();
    // Memos hold pointers into the key and item vectors cleared below. With a new number they fail
    // the generation test and are not followed.
    _indexGeneration = NextIndexGeneration();
    _keyLib.clear();
    for (auto& [crc, table] : _loadBundleInfoMap)
        if (table && table->isVaild()) table->Dispose();
    _loadBundleInfoMap.clear();
    _assetCRC2Index.clear();
    _items.clear();
    _ImplicitBundleIndex.clear();
    _implicitBundleSet = nullptr;
    _implicitBundleSetBuffer.clear();
    _isValid = false;
}

}  // namespace AssetBundleMgr
