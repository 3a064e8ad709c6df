/*
 * Loads the view configuration in two stages and answers lookups in it. LoadTable and ReadTable
 * turn the item and effect tables into one config per row; LoadItemTable or LoadItemTableAsync
 * then fetches the clip-table bytes of each config, and ReadItemTable decodes them and declares
 * the load over once no config is pending. A lookup goes from type or effect id to the config, to
 * the table of a level of detail, to the best matching group. Custom values come from the level 0
 * table through a cache of their own, which the loading steps do not clear.
 */
#include "match3/config/view_data_config.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/in_level_view_generated.h"
#include "runtime/core/co_scheduler.h"

namespace Core {

// The maps own the configs and through them the decoded tables. Groups are handed out as raw
// pointers, so none may be used after ReadTable has cleared the maps, unless something else holds
// the table.
InsertionOrderedMap<ItemType, std::shared_ptr<ViewConfig<ItemType>>> ViewDataConfig::ItemViewConfigDic;
InsertionOrderedMap<int32_t, std::shared_ptr<ViewConfig<int32_t>>> ViewDataConfig::EffectViewConfigDic;

namespace {

// An empty string counts as blank too, because all_of is true over no characters.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The table name is built from table text: only letters, digits and
// underscore, so it cannot point outside the view configuration folder.
bool IsSafeName(const std::string& s) {
    // The empty name needs its own test, as all_of would accept it. Taking unsigned char matters
    // because isalnum is undefined for negative values, which plain char can give for bytes above
    // 127.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

// "Cat" gives "InLevelViewConfig/Cat" at level 0 and "InLevelViewConfig/Cat_lod2" at level 2.
std::string TableName(const std::string& viewConfig, int32_t lod) {
    std::string name = "InLevelViewConfig/" + viewConfig;
    if (lod > 0) name += "_lod" + std::to_string(lod);
    return name;
}

std::string LoadMessage(const char* head, const std::string& table, EngineViewId viewId, int32_t lod) {
    return std::string(head) + table + "  viewId " + std::to_string(static_cast<int32_t>(viewId)) + "  lod " +
           std::to_string(lod);
}

template <class Root>
const Root* VerifiedRoot(const std::optional<std::vector<uint8_t>>& bytes, const char* table) {
    // Absent or empty bytes give null without a message; only bytes that fail verification are
    // logged. The root points into the bytes, so they must outlive each use of it.
    if (!bytes || bytes->empty()) return nullptr;
    if (!config::FlatBufferVerifier::Verify<Root>(*bytes, nullptr, {})) {
        Match3LogBridge::LogError(std::string("view table ") + table + " does not verify; no rows read");
        return nullptr;
    }
    return flatbuffers::GetRoot<Root>(bytes->data());
}

}  // namespace

ViewConfigBase::ViewConfigBase(int32_t id, int32_t z, std::string config)
    : viewId(static_cast<EngineViewId>(id)), zOrder(z), viewConfig(std::move(config)) {}

void ViewConfigBase::LoadTable() {
    if (isLoaded) return;
    // A row without a clip table counts as loaded, otherwise it would keep ReadItemTable from ever
    // declaring the load over.
    if (IsBlank(viewConfig)) {
        isLoaded = true;
        return;
    }
    // A refused name also counts as loaded: it is logged once per config object and does not hold
    // up the others.
    if (!IsSafeName(viewConfig)) {
        Match3LogBridge::LogException("itemConfig name refused (letters, digits and underscore only): " + viewConfig);
        isLoaded = true;
        return;
    }
    viewConfigInfosBytes.clear();
    for (int32_t lod = 0; lod <= 2; ++lod) {
        // Levels already decoded are kept, so a repeated call on the same config fetches only what
        // is still lacking.
        if (viewConfigInfosLod.count(lod) != 0) continue;
        const std::string table = TableName(viewConfig, lod);
        // Asking for existence first separates a table that is absent, which is normal for levels
        // 1 and 2, from one that exists but cannot be read, which is logged at each level.
        if (Match3ConfigBridge::ExistEntryAddress(table)) {
            if (auto bytes = Match3ConfigBridge::ReadConfig(table))
                viewConfigInfosBytes[lod] = std::move(*bytes);
            else
                Match3LogBridge::LogException(LoadMessage("读取已存在配置失败 itemConfig ", table, viewId, lod));
        } else if (lod == 0) {
            Match3LogBridge::LogException(LoadMessage("不存在 itemConfig ", table, viewId, lod));
        }
    }
}

void ViewConfigBase::ReadTable() {
    for (auto& [lod, bytes] : viewConfigInfosBytes) {
        if (viewConfigInfosLod.count(lod) != 0) continue;
        auto cache = std::make_shared<const ViewConfigTableCache>(std::move(bytes));
        // An invalid table is logged and left out of the decoded map, so lookups for that level
        // fall back to level 0.
        if (!cache->valid()) {
            Match3LogBridge::LogException(LoadMessage("读取已存在配置失败 itemConfig ", TableName(viewConfig, lod), viewId, lod));
            continue;
        }
        viewConfigInfosLod[lod] = std::move(cache);
    }
    viewConfigInfosBytes.clear();
    // Level 0 alone decides. A config with only level 1 stays unloaded and is tried again by the
    // next LoadTable, while one with a good level 0 and a bad level 2 is done and its level 2 is
    // not retried.
    if (viewConfigInfosLod.count(0) != 0) isLoaded = true;
}

namespace {

// The table of the level of detail, else of level 0. Lookups mostly ask for
// level 0, the first key of the map when present.
[[gnu::always_inline]] inline const ViewConfigTableCache* LodTable(const ViewConfigBase& config, int32_t lod) {
    const auto& tables = config.viewConfigInfosLod;
    auto it = tables.begin();
    if (it == tables.end()) return nullptr;
    // With levels 0 and 2 decoded, asking for 1 misses and ends at 0. With only level 1 decoded,
    // asking for 2 finds neither 2 nor 0 and gives null; level 1 is not used in its place.
    if (it->first != lod) {
        it = tables.find(lod);
        if (it == tables.end()) it = tables.find(0);
        if (it == tables.end()) return nullptr;
    }
    return it->second.get();
}

// FindActionGroupTableByKeys, inlined into the lookups of every move.
[[gnu::always_inline]] inline bool FindGroup(const ViewConfigTableCache* table, std::vector<int32_t>& dataKeys,
                                             const ActionGroupTableCache*& out) {
    out = nullptr;
    if (table == nullptr) return false;
    // The rewrite stays in the caller's list even when no group is found afterwards. A list reused
    // for a second table then asks for 1, although that table may have a key for 13, so the caller
    // has to refill it.
    if (!dataKeys.empty() && dataKeys[0] == ViewDataConfig::ItemStateOnReleaseInit &&
        !table->HasKeyStartingWith(ViewDataConfig::ItemStateOnReleaseInit))
        dataKeys[0] = ViewDataConfig::ItemStateInit;
    out = table->FindGroupByKeys(dataKeys);
    return out != nullptr;
}

}  // namespace

bool ViewConfigBase::FindConfigInfoByKeys(std::vector<int32_t>& dataKeys, int32_t lod,
                                          const ActionGroupTableCache*& out) const {
    out = nullptr;
    return FindGroup(LodTable(*this, lod), dataKeys, out);
}

std::mutex& ViewDataConfig::customLock() {
    // Allocated on first use and never deleted, so the mutex still exists for code that runs
    // during static destruction at exit.
    static auto* m = new std::mutex();
    return *m;
}

std::unordered_map<ItemType, std::unordered_map<std::string, float>>& ViewDataConfig::customDataCache() {
    // Kept for the life of the process like the mutex. Each access must hold customLock.
    static auto* m = new std::unordered_map<ItemType, std::unordered_map<std::string, float>>();
    return *m;
}

void ViewDataConfig::LoadTable() {
    // The tag drops before new bytes arrive, so IsNeedLoad answers true during the whole reload.
    loadOverTag.store(false, std::memory_order_release);
    inLevelItemBytes = Match3ConfigBridge::ReadConfig(ItemTableName);
    inLevelEffectBytes = Match3ConfigBridge::ReadConfig(EffectTableName);
}

void ViewDataConfig::ReadTable() {
    // Cleared before the bytes are checked: a missing or damaged table leaves its map empty
    // instead of keeping the rows of an earlier load. The two tables are handled separately, so
    // one failing does not stop the other.
    ItemViewConfigDic.clear();
    EffectViewConfigDic.clear();
    if (const auto* root = VerifiedRoot<InLevelView::InLevelItemTable>(inLevelItemBytes, ItemTableName)) {
        if (const auto* rows = root->Data()) {
            for (const auto* row : *rows) {
                const auto type = static_cast<ItemType>(row->ItemType());
                if (ItemViewConfigDic.contains(type)) {
                    Match3LogBridge::LogError("InLevelItem ItemType " + std::to_string(row->ItemType()) +
                                              " appears twice; the first row is kept");
                    continue;
                }
                // A row without a view string gets an empty name, which ViewConfigBase::LoadTable
                // treats as having no clip table.
                ItemViewConfigDic.set(type, std::make_shared<ViewConfig<ItemType>>(
                                                row->PrefebId(), row->Zorder(), row->View() ? row->View()->str() : ""));
            }
        }
    }
    if (const auto* root = VerifiedRoot<InLevelView::InLevelEffectTable>(inLevelEffectBytes, EffectTableName)) {
        if (const auto* rows = root->Data()) {
            for (const auto* row : *rows) {
                if (EffectViewConfigDic.contains(row->EffectType())) {
                    Match3LogBridge::LogError("InLevelEffect EffectType " + std::to_string(row->EffectType()) +
                                              " appears twice; the first row is kept");
                    continue;
                }
                EffectViewConfigDic.set(row->EffectType(),
                                        std::make_shared<ViewConfig<int32_t>>(row->PrefebId(), row->Zorder(),
                                                                              row->View() ? row->View()->str() : ""));
            }
        }
    }
}

void ViewDataConfig::LoadItemTable() {
    for (auto& [type, config] : ItemViewConfigDic) config->LoadTable();
    for (auto& [id, config] : EffectViewConfigDic) config->LoadTable();
}

Framework::Tasks::Task<void> ViewDataConfig::LoadItemTableAsync() {
    // HurryStart raises the counter, so a value other than this one means a request came in after
    // the walk began; earlier requests have no effect on it.
    const int32_t start = loadTimes.load(std::memory_order_acquire);
    // Copies: the maps are not changed meanwhile, but the walk must not hold
    // iterators across its waits.
    std::vector<ViewConfigBase*> configs;
    // The pointers do not own the configs, so the maps must not be cleared until the task has
    // finished.
    for (auto& [type, config] : ItemViewConfigDic) configs.push_back(config.get());
    for (auto& [id, config] : EffectViewConfigDic) configs.push_back(config.get());
    for (ViewConfigBase* config : configs) {
        // The counter is looked at before each pause, so a request does not cut short a pause
        // already running; it only removes the later ones.
        if (!config->isLoaded && loadTimes.load(std::memory_order_acquire) == start) {
            auto pause = Framework::Tasks::CoScheduler::DelayTask(1.0f);
            co_await pause;
        }
        config->LoadTable();
    }
}

void ViewDataConfig::ReadItemTable() {
    int32_t pending = 0;
    for (auto& [type, config] : ItemViewConfigDic) {
        config->ReadTable();
        if (!config->isLoaded) ++pending;
    }
    for (auto& [id, config] : EffectViewConfigDic) {
        config->ReadTable();
        if (!config->isLoaded) ++pending;
    }
    // A single config without level 0 keeps the tag down. With both maps empty nothing is pending
    // and the load counts as over.
    if (pending == 0) LoadOver();
}

void ViewDataConfig::LoadOver() {
    inLevelItemBytes.reset();
    inLevelEffectBytes.reset();
    // Stored last with release order: a thread that reads true through IsLoadOver also sees the
    // decoded tables written before it.
    loadOverTag.store(true, std::memory_order_release);
}

bool ViewDataConfig::TryGetViewTracks(ItemType itemType, int32_t lod, std::vector<int32_t>& dataKeys,
                                      const ActionGroupTableCache*& out) {
    // Cleared before the first return, so a miss cannot leave the caller with the pointer of an
    // earlier lookup.
    out = nullptr;
    const auto* config = ItemViewConfigDic.find(itemType);
    if (config == nullptr) return false;
    return FindGroup(LodTable(**config, lod), dataKeys, out);
}

namespace {
// FindGroup's fallback of key 0, on a copy of the caller's keys.
[[gnu::noinline]] const ActionGroupTableCache* FindGroupAsInit(const ViewConfigTableCache& table,
                                                               const int32_t* dataKeys, std::size_t count) {
    constexpr std::size_t kHeld = 16;
    // Up to 16 keys are copied to the stack, which spares a heap allocation; longer lists go
    // through a vector. Both paths overwrite entry 0, so the count must be at least 1, which the
    // caller has checked.
    if (count <= kHeld) {
        int32_t keys[kHeld];
        std::copy(dataKeys, dataKeys + count, keys);
        keys[0] = ViewDataConfig::ItemStateInit;
        return table.FindGroupByKeys(keys, count);
    }
    std::vector<int32_t> keys(dataKeys, dataKeys + count);
    keys[0] = ViewDataConfig::ItemStateInit;
    return table.FindGroupByKeys(keys);
}
}  // namespace

bool ViewDataConfig::TryGetViewTracks(ItemType itemType, int32_t lod, const int32_t* dataKeys, std::size_t count,
                                      const ActionGroupTableCache*& out) {
    out = nullptr;
    const auto* config = ItemViewConfigDic.find(itemType);
    if (config == nullptr) return false;
    const ViewConfigTableCache* table = LodTable(**config, lod);
    if (table == nullptr) return false;
    // The count is tested before entry 0 is read, so an empty list goes straight to the plain
    // lookup.
    if (count != 0 && dataKeys[0] == ItemStateOnReleaseInit && !table->HasKeyStartingWith(ItemStateOnReleaseInit))
        out = FindGroupAsInit(*table, dataKeys, count);
    else
        out = table->FindGroupByKeys(dataKeys, count);
    return out != nullptr;
}

bool ViewDataConfig::TryGetEffectViewTracks(int32_t effectId, int32_t lod, std::vector<int32_t>& dataKeys,
                                            const ActionGroupTableCache*& out) {
    out = nullptr;
    const auto* config = EffectViewConfigDic.find(effectId);
    if (config == nullptr) return false;
    return FindGroup(LodTable(**config, lod), dataKeys, out);
}

bool ViewDataConfig::HasItemStateKey(const std::vector<int32_t>& dataKeys, const ActionKeyCache& key) {
    const auto& subKeys = key.GetSubKeysArray();
    // This is a plain comparison with no wildcard rule: a key starting with -1 does not match data
    // starting with 3.
    return !subKeys.empty() && !dataKeys.empty() && subKeys[0] == dataKeys[0];
}

bool ViewDataConfig::CheckDataKeys(const std::vector<int32_t>& dataKeys, const ActionKeyCache& key,
                                   int32_t& matchCount) {
    // The count means something only when the result is true. {2, -1, 7} on {2, 4, 7} gives true
    // and 2, while {2, 4} on {2, 5} gives false with 1 left in it.
    matchCount = 0;
    const auto& subKeys = key.GetSubKeysArray();
    for (std::size_t j = 0; j < subKeys.size(); ++j) {
        if (subKeys[j] == -1) continue;
        // A sub-key beyond the data keys cannot match.
        if (j >= dataKeys.size() || subKeys[j] != dataKeys[j]) return false;
        ++matchCount;
    }
    return true;
}

bool ViewDataConfig::FindActionGroupTableByKeys(const ViewConfigTableCache* table, std::vector<int32_t>& dataKeys,
                                                const ActionGroupTableCache*& out) {
    return FindGroup(table, dataKeys, out);
}

bool ViewDataConfig::findCustomConfigData(ItemType itemType, std::unordered_map<std::string, float>& out) {
    const auto* config = ItemViewConfigDic.find(itemType);
    if (config == nullptr) return false;
    // Custom values are taken from level 0 alone; a config that has only other levels has none.
    auto it = (*config)->viewConfigInfosLod.find(0);
    if (it == (*config)->viewConfigInfosLod.end()) return false;
    const ViewConfigTableCache& table = *it->second;
    // On this and the earlier returns the caller's map is left as it was; it is cleared only once
    // there is something to fill it with.
    if (table.CustomKeysLength() == 0) return false;
    out.clear();
    // A key without its value is left out.
    const int32_t n = std::min(table.CustomKeysLength(), table.CustomValuesLength());
    // With a repeated custom key the first value stays, as emplace does not overwrite.
    for (int32_t i = 0; i < n; ++i) out.emplace(table.CustomKeys(i), table.CustomValues(i));
    return true;
}

float ViewDataConfig::GetCustomData(ItemType itemType, const std::string& key) {
    // Held while the map is built as well, so two threads asking first for the same type build it
    // once.
    std::lock_guard<std::mutex> lock(customLock());
    auto& cache = customDataCache();
    auto it = cache.find(itemType);
    if (it == cache.end()) {
        std::unordered_map<std::string, float> map;
        // A failure is not cached, so a question asked before loading does not fix the answer at
        // 0; the next call tries again.
        if (!findCustomConfigData(itemType, map)) return 0.0f;
        it = cache.emplace(itemType, std::move(map)).first;
    }
    auto v = it->second.find(key);
    return v == it->second.end() ? 0.0f : v->second;
}

void ViewDataConfig::ResetForTests() {
    ItemViewConfigDic.clear();
    EffectViewConfigDic.clear();
    inLevelItemBytes.reset();
    inLevelEffectBytes.reset();
    loadTimes.store(0);
    loadOverTag.store(false);
    // The lock covers only the custom cache. The maps and bytes above are reset without one, so no
    // load or lookup may run at the same time.
    std::lock_guard<std::mutex> lock(customLock());
    customDataCache().clear();
}

}  // namespace Core
