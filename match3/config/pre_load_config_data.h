#pragma once
// The preload configuration of the level scene, "InLevelViewConfig/PreLoadConfig":
// which views, effect views and sounds to make ready before a level starts,
// for every level and per item type, and the load counts they add up to.
// The scene owns one; it holds no state between levels of its own.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "match3/core/insertion_ordered_map.h"

namespace Core {

// One load list (of an item type, or of every level).
struct PreLoadElement {
    int32_t Id = 0;
    std::vector<int32_t> ViewIds;
    std::vector<int32_t> EffectViewIds;
    std::vector<int32_t> AudioIds;
    std::vector<int32_t> MinLoadCountIds;
    std::vector<int32_t> MinLoadCount;  // parallel to MinLoadCountIds
};

class PreLoadConfigData {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr std::string_view TableName = "InLevelViewConfig/PreLoadConfig";

    // Reads the table's bytes through the config bridge, then ReadBinFile.
    bool LoadData();
    // Verifies and copies the table. False (logged) for bytes that are not a
    // preload table or that list one item type twice; nothing is kept then.
    bool ReadBinFile(const Bytes& bytes);

    std::vector<int32_t> CommandItems;
    std::optional<PreLoadElement> CommandsView;
    // By item type, in table order.
    InsertionOrderedMap<int32_t, PreLoadElement> ItemsViews;
};

// View, effect view and sound counts to load.
struct PreLoadCounts {
    InsertionOrderedMap<int32_t, int32_t> viewCounts;
    InsertionOrderedMap<int32_t, int32_t> effectViewCounts;
    std::vector<int32_t> audioIds;  // each once, first listing first
};

// The lists of every level: the views of the command item types, then the
// common list, 5 of each per listing.
class PreLoadDataCommonItem {
public:
    static constexpr int32_t CountPerListing = 5;
    void Init(const PreLoadConfigData& config);
    void ElementProgress(const PreLoadElement& element);
    PreLoadCounts counts;
};

// One level's counts: the common counts, then for each item type of the level
// with n items: its views n more each, its effect views n each.
class PreLoadDataItem {
public:
    void Items2ViewQueue(const PreLoadConfigData& config, const PreLoadDataCommonItem& common,
                         const std::vector<std::pair<int32_t, int32_t>>& itemTypeCounts);
    PreLoadCounts counts;
};

}  // namespace Core
