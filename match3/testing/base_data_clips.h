#pragma once
// Test helper (header only): reads an item's base values back from what the
// view receives. It gives every named item kind a clip table whose keys spell
// each combination of the watched values (each one from 0 up to a small bound,
// or any); every change then sends one data-change record, and its clip group
// names the values. Unwatched positions read kUnwatched; a watched value
// outside its bound reads -1. Kinds that carry view parameters keep them.

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "match3/bus/message_share_data.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/config/view_data_config.h"
#include "match3/core/action_clip_enum.h"
#include "match3/core/item_type.h"

namespace Core::testing {

class BaseDataClips {
public:
    static constexpr int32_t kUnwatched = INT_MIN;
    using Values = std::array<int32_t, 8>;

    // Positions as the base value positions (state 0 ... third custom value 7).
    explicit BaseDataClips(std::vector<int> positions = {0, 1, 4}) : positions_(std::move(positions)) {
        for (ItemType type : namedTypes()) {
            std::vector<std::string> customKeys;
            std::vector<float> customValues;
            if (const auto* old = ViewDataConfig::ItemViewConfigDic.find(type)) {
                auto it = (*old)->viewConfigInfosLod.find(0);
                if (it != (*old)->viewConfigInfosLod.end() && it->second != nullptr) {
                    const ViewConfigTableCache& t = *it->second;
                    for (int32_t i = 0; i < t.CustomKeysLength() && i < t.CustomValuesLength(); ++i) {
                        customKeys.push_back(t.CustomKeys(i));
                        customValues.push_back(t.CustomValues(i));
                    }
                }
            }
            auto config = std::make_shared<ViewConfig<ItemType>>(0, 0, "");
            config->viewType = type;
            config->isLoaded = true;
            config->viewConfigInfosLod[0] =
                customKeys.empty() ? table({}, {}) : table(customKeys, customValues);
            ViewDataConfig::ItemViewConfigDic.set(type, std::move(config));
        }
    }
    ~BaseDataClips() { ViewDataConfig::ResetForTests(); }
    BaseDataClips(const BaseDataClips&) = delete;
    BaseDataClips& operator=(const BaseDataClips&) = delete;

    // The values a record's clip group names; false for a group of no such table.
    static bool Decode(const OnItemBaseDataExecClipShareData& record, Values& out) {
        auto it = decoded().find(record.actionGroupTable);
        if (it == decoded().end()) return false;
        out = it->second;
        return true;
    }

private:
    static int32_t bound(int position) {
        switch (position) {
            case 0: return 16;  // every item state
            case 3: return 3;   // every stage
            case 4: return 25;  // every hit source but the force
            default: return 9;
        }
    }

    static const std::vector<ItemType>& namedTypes() { return NamedItemTypes(); }

    // Built once per set of positions and custom values and kept for the
    // run, so that records still held by a level never outlive their groups.
    std::shared_ptr<const ViewConfigTableCache> table(const std::vector<std::string>& customKeys,
                                                      const std::vector<float>& customValues) const {
        using namespace LevelDataViewConfig;
        static std::map<std::pair<std::vector<int>, std::pair<std::vector<std::string>, std::vector<float>>>,
                        std::shared_ptr<const ViewConfigTableCache>>
            built;
        auto key = std::make_pair(positions_, std::make_pair(customKeys, customValues));
        if (auto it = built.find(key); it != built.end()) return it->second;

        std::vector<Values> combos{Values{-1, -1, -1, -1, -1, -1, -1, -1}};
        for (int p : positions_) {
            std::vector<Values> next;
            for (const Values& c : combos)
                for (int32_t v = -1; v <= bound(p); ++v) {
                    Values n = c;
                    n[static_cast<size_t>(p)] = v;
                    next.push_back(n);
                }
            combos = std::move(next);
        }
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<ActionKey>> keys;
        std::vector<flatbuffers::Offset<ActionGroupTable>> groups;
        for (const Values& c : combos) {
            keys.push_back(CreateActionKey(b, b.CreateVector(std::vector<int32_t>(c.begin(), c.end()))));
            // A delay clip is one only the view plays, so the group is sent.
            auto clip = CreateActionClipTable(b, static_cast<int32_t>(ActionClipEnum::DelayClip), 0, 0);
            groups.push_back(CreateActionGroupTable(
                b, b.CreateVector(std::vector{CreateActionTrackTable(b, b.CreateVector(std::vector{clip}))})));
        }
        auto k = b.CreateVector(keys);
        auto g = b.CreateVector(groups);
        b.Finish(CreateViewConfigTable(b, k, g, b.CreateVectorOfStrings(customKeys), b.CreateVector(customValues)));
        auto cache = std::make_shared<const ViewConfigTableCache>(
            std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
        for (int32_t i = 0; i < cache->GroupsLength(); ++i) {
            Values v = combos[static_cast<size_t>(i)];
            for (int p = 0; p < 8; ++p) {
                bool watched = false;
                for (int w : positions_) watched |= w == p;
                if (!watched) v[static_cast<size_t>(p)] = kUnwatched;
            }
            decoded()[&cache->Groups(i)] = v;
        }
        built.emplace(std::move(key), cache);
        return cache;
    }

    static std::unordered_map<const ActionGroupTableCache*, Values>& decoded() {
        static std::unordered_map<const ActionGroupTableCache*, Values> map;
        return map;
    }

    std::vector<int> positions_;
};

}  // namespace Core::testing
