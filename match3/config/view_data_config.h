#pragma once
// The view configuration tables: per board item type and per effect id the
// view template id, its drawing order and its clip tables (one per level of
// detail), with the lookup of the clip group that matches an item's data keys
// and the custom values the logic reads for its timings.
//
// Loading (LoadTable, ReadTable, LoadItemTable or LoadItemTableAsync,
// ReadItemTable, LoadOver) runs while no level plays; its steps never overlap.
// Afterwards the decoded tables are read-only and are read from the logic
// thread and the main thread; the custom-data cache takes a lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "match3/config/view_config_table_cache.h"
#include "match3/core/engine_view_id.h"
#include "match3/core/insertion_ordered_map.h"
#include "match3/core/item_type.h"
#include "runtime/core/task.h"

namespace Core {

// The config of one item type or effect id and its decoded clip tables.
class ViewConfigBase {
public:
    ViewConfigBase(int32_t viewId, int32_t zOrder, std::string viewConfig);
    virtual ~ViewConfigBase() = default;

    std::string name;
    EngineViewId viewId = EngineViewId::None;
    int32_t zOrder = 0;
    std::string viewConfig;
    bool isLoaded = false;
    // Raw clip-table bytes by level of detail, held from LoadTable to ReadTable.
    std::map<int32_t, std::vector<uint8_t>> viewConfigInfosBytes;
    // Decoded clip tables by level of detail (0, 1, 2).
    std::map<int32_t, std::shared_ptr<const ViewConfigTableCache>> viewConfigInfosLod;

    // Reads the bytes of each level of detail not decoded yet.
    void LoadTable();
    // Decodes the bytes read.
    void ReadTable();
    // The table of the asked level of detail, else of level 0, then the key
    // match; data key 0 may be rewritten (see FindActionGroupTableByKeys).
    bool FindConfigInfoByKeys(std::vector<int32_t>& dataKeys, int32_t lod, const ActionGroupTableCache*& out) const;
};

template <class T>
class ViewConfig : public ViewConfigBase {
public:
    using ViewConfigBase::ViewConfigBase;
    T viewType{};
};

class ViewDataConfig {
public:
    static constexpr int32_t ItemStateInit = 1;
    static constexpr int32_t ItemStateOnReleaseInit = 13;
    static constexpr const char* ItemTableName = "InLevelView/InLevelItem";
    static constexpr const char* EffectTableName = "InLevelView/InLevelEffect";

    static InsertionOrderedMap<ItemType, std::shared_ptr<ViewConfig<ItemType>>> ItemViewConfigDic;
    static InsertionOrderedMap<int32_t, std::shared_ptr<ViewConfig<int32_t>>> EffectViewConfigDic;

    static bool IsNeedLoad() { return !loadOverTag.load(std::memory_order_acquire); }
    static bool IsLoadOver() { return loadOverTag.load(std::memory_order_acquire); }
    static void LoadTable();
    static void ReadTable();
    static void LoadItemTable();
    // The same walk, waiting 1 ms before each config still to load until a
    // hurry request comes in.
    static Framework::Tasks::Task<void> LoadItemTableAsync();
    static void ReadItemTable();
    static void LoadOver();
    static void HurryStart() { loadTimes.fetch_add(1, std::memory_order_acq_rel); }

    static bool TryGetViewTracks(ItemType itemType, int32_t lod, std::vector<int32_t>& dataKeys,
                                 const ActionGroupTableCache*& out);
    // The same lookup over keys the caller keeps: the fallback of key 0 is
    // the lookup's own, the keys stay as they are.
    static bool TryGetViewTracks(ItemType itemType, int32_t lod, const int32_t* dataKeys, std::size_t count,
                                 const ActionGroupTableCache*& out);
    static bool TryGetEffectViewTracks(int32_t effectId, int32_t lod, std::vector<int32_t>& dataKeys,
                                       const ActionGroupTableCache*& out);
    // Data key 0 of 13 (released-and-initialised) falls back to 1 (initialised)
    // in the caller's list when no key has sub-key 0 of 13; then the key with
    // the most matching non-wildcard sub-keys wins, the earlier on ties.
    static bool FindActionGroupTableByKeys(const ViewConfigTableCache* table, std::vector<int32_t>& dataKeys,
                                           const ActionGroupTableCache*& out);
    static bool HasItemStateKey(const std::vector<int32_t>& dataKeys, const ActionKeyCache& key);
    static bool CheckDataKeys(const std::vector<int32_t>& dataKeys, const ActionKeyCache& key, int32_t& matchCount);
    static bool findCustomConfigData(ItemType itemType, std::unordered_map<std::string, float>& out);
    // The custom value, 0 when the type or key has none.
    static float GetCustomData(ItemType itemType, const std::string& key);

    // Everything back to the state of a fresh run (tests).
    static void ResetForTests();

    static inline std::atomic<int32_t> loadTimes{0};
    static inline std::atomic<bool> loadOverTag{false};

private:
    static inline std::optional<std::vector<uint8_t>> inLevelItemBytes;
    static inline std::optional<std::vector<uint8_t>> inLevelEffectBytes;
    static std::mutex& customLock();
    static std::unordered_map<ItemType, std::unordered_map<std::string, float>>& customDataCache();
};

}  // namespace Core
