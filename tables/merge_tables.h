#pragma once
// The merge event board's lookups over its item and upgrade tables: items by
// id, upgrade series ordered by level with successor links, a generator's
// weighted draw, and the board's starting layout (a raw asset per level).
// The merge board builds these once when it starts; nothing else repeats them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/table_asset_loader.h"
#include "tables/activity_merge_event_table_generated.h"
#include "tables/key_index.h"
#include "tables/table_open.h"

namespace tables {

struct MergeUpgradeNode {
    const ActivityMergeEvent::MergeUpgradeData* row = nullptr;
    const MergeUpgradeNode* next = nullptr;  // the next level of the series; null at its end
};

// One entry of a generator's draw: weights below 0 count as 0.
struct MergeGeneratePair {
    int32_t id = 0;
    int32_t weight = 0;
};

class MergeTables {
public:
    // "" for positive odd issues, else "_2".
    static std::string TableSuffix(int32_t issue);
    static std::string ItemTableName(int32_t issue);     // "ActivityMergeEvent/MergeItemData<suffix>.bin"
    static std::string UpgradeTableName(int32_t issue);  // "ActivityMergeEvent/MergeUpgradeData<suffix>.bin"

    // Opens both tables of the issue and builds the lookups; false (with the
    // loader's report) when either table is missing, and false with no lookups
    // (an error naming both rows) when an item id repeats in either table.
    // Earlier lookups go first.
    bool InitData(config::FlatbufferObjManager& manager, int32_t issue);
    // Builds from tables already open (the lookups keep them open).
    bool Build(KeptTable<ActivityMergeEvent::MergeItemDataTable> items,
               KeptTable<ActivityMergeEvent::MergeUpgradeDataTable> upgrades);
    void Clear();

    const ActivityMergeEvent::MergeItemData* GetMergeItemData(int32_t itemId) const;
    const MergeUpgradeNode* GetUpgradeNode(int32_t itemId) const;
    // The item the id merges into; null when it has no upgrade row or ends its series.
    const ActivityMergeEvent::MergeItemData* GetNextMergeItemData(int32_t itemId) const;
    bool CanMerge(int32_t itemId) const { return GetNextMergeItemData(itemId) != nullptr; }
    // A series' nodes, lowest level first; empty for an unknown series.
    std::span<const MergeUpgradeNode* const> GetSeries(int32_t series) const;

    // A generator's (id, weight) pairs, up to the shorter of its two lists.
    std::span<const MergeGeneratePair> GetGeneratePairs(int32_t itemId) const;
    // The id a roll in [0, total weight) picks; nothing when the weights sum to 0.
    static std::optional<int32_t> PickByWeight(std::span<const MergeGeneratePair> pairs, uint64_t roll);
    static int64_t TotalWeight(std::span<const MergeGeneratePair> pairs);
    // A generator's cap: (item id, count) from its first two GenerateGuaranteed
    // entries; nothing with fewer than two.
    static std::optional<MergeGeneratePair> GetGuaranteed(const ActivityMergeEvent::MergeItemData* item);

    size_t ItemCount() const { return items_.size(); }

private:
    struct Generate {
        uint32_t begin = 0;
        uint32_t count = 0;
    };

    KeptTable<ActivityMergeEvent::MergeItemDataTable> itemTable_;
    KeptTable<ActivityMergeEvent::MergeUpgradeDataTable> upgradeTable_;
    KeyIndex<int32_t, const ActivityMergeEvent::MergeItemData*> items_;
    KeyIndex<int32_t, const MergeUpgradeNode*> nodes_;
    // Item id -> the item it merges into, for the board's hot query.
    KeyIndex<int32_t, const ActivityMergeEvent::MergeItemData*> nextItems_;
    std::vector<MergeUpgradeNode> nodeStore_;
    // Series id -> (first, count) into seriesNodes_.
    KeyIndex<int32_t, Generate> series_;
    std::vector<const MergeUpgradeNode*> seriesNodes_;
    KeyIndex<int32_t, Generate> generates_;
    std::vector<MergeGeneratePair> pairs_;
};

// One placed cell of a starting layout.
struct MergeLayoutCell {
    int32_t row = 0;
    int32_t col = 0;
    int32_t itemId = 0;
    int32_t coverId = 0;  // 0: no cover
    bool box = false;     // the merge box; the cover digit is unused

    bool operator==(const MergeLayoutCell&) const = default;
};

class MergeGridLayout {
public:
    static constexpr int32_t MaxRow = 7;
    static constexpr int32_t MaxCol = 9;
    static constexpr int32_t mergeBoxId = 214748364;
    static constexpr const char* kFolder = "Assets/CodeGenData/MergeGame/MergeGameData/";

    // The layout asset of a level ("test" for an empty name); nothing (logged)
    // for a name that would leave the folder.
    static std::optional<std::string> LayoutPath(std::string_view level);
    // The cells of verified layout bytes, row by row. Cells off the 7 x 9
    // board, negative values and (given the item lookups) unknown item ids
    // are dropped, each kind logged once. Bytes that are no layout give no
    // cells, logged with the name.
    static std::vector<MergeLayoutCell> Decode(std::span<const uint8_t> bytes, const MergeTables* items = nullptr,
                                               std::string_view name = {});
    // Reads the level's asset through the loader and decodes it; nothing when
    // the name is refused or no asset loads.
    static std::optional<std::vector<MergeLayoutCell>> Load(config::ITableAssetLoader& loader, std::string_view level,
                                                            const MergeTables* items = nullptr);
};

}  // namespace tables
