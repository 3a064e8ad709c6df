/*
 * Turns the preload table into plain structs and those into load counts. LoadData fetches the
 * bytes and ReadBinFile verifies them and copies each list out, so nothing points into the buffer
 * afterwards. Init then builds the counts shared by every level, and Items2ViewQueue starts from a
 * copy of them and adds one level's items. The config must therefore be read before Init, and Init
 * run before Items2ViewQueue.
 */
#include "match3/config/pre_load_config_data.h"

#include <algorithm>
#include <string>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/pre_load_config_table_generated.h"

namespace Core {

namespace {

// A vector field absent from the table arrives as null and reads as an empty list.
std::vector<int32_t> toList(const flatbuffers::Vector<int32_t>* v) {
    return v ? std::vector<int32_t>(v->begin(), v->end()) : std::vector<int32_t>();
}

PreLoadElement toElement(const LevelDataViewConfig::PreLoadElementTable& t) {
    PreLoadElement e;
    e.Id = t.Id();
    e.ViewIds = toList(t.ViewIds());
    e.EffectViewIds = toList(t.EffectViewIds());
    e.AudioIds = toList(t.AudioIds());
    e.MinLoadCountIds = toList(t.MinLoadCountIds());
    e.MinLoadCount = toList(t.MinLoadCount());
    return e;
}

bool lists(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Sounds carry no count: a row with 7 and 8 followed by one with 7 leaves just 7 and 8, in that
// order.
void addAudio(PreLoadCounts& counts, const PreLoadElement& e) {
    for (int32_t id : e.AudioIds)
        if (!lists(counts.audioIds, id)) counts.audioIds.push_back(id);
}

// A minimum above 0 raises the count of a view or effect view the row lists.
void applyMinimums(PreLoadCounts& counts, const PreLoadElement& e) {
    // Ids and minimums pair by index, so the shorter list bounds the loop: with 3 ids and 2
    // minimums the third id gets none.
    const size_t n = std::min(e.MinLoadCountIds.size(), e.MinLoadCount.size());
    for (size_t i = 0; i < n; ++i) {
        const int32_t id = e.MinLoadCountIds[i];
        const int32_t min = e.MinLoadCount[i];
        if (min <= 0) continue;
        // The two checks are independent: an id listed both as view and as effect view is raised
        // in both maps, and one listed in neither is ignored.
        if (lists(e.ViewIds, id))
            if (int32_t* c = counts.viewCounts.find(id)) *c = std::max(*c, min);
        if (lists(e.EffectViewIds, id))
            if (int32_t* c = counts.effectViewCounts.find(id)) *c = std::max(*c, min);
    }
}

}  // namespace

bool PreLoadConfigData::LoadData() {
    auto bytes = Match3ConfigBridge::ReadConfig(TableName);
    if (!bytes) {
        Match3LogBridge::LogError("preload table missing: " + std::string(TableName));
        return false;
    }
    return ReadBinFile(*bytes);
}

bool PreLoadConfigData::ReadBinFile(const Bytes& bytes) {
    // Cleared before the checks, so a table that fails them leaves no rows of the one read before.
    CommandItems.clear();
    CommandsView.reset();
    ItemsViews.clear();
    if (!config::FlatBufferVerifier::Verify<LevelDataViewConfig::PreLoadConfigTable>(bytes, nullptr, {})) {
        Match3LogBridge::LogError("preload table malformed: " + std::string(TableName));
        return false;
    }
    const auto* root = LevelDataViewConfig::GetPreLoadConfigTable(bytes.data());
    // Rows gather in a local map and move into the member only after the loop, so a duplicate
    // found halfway leaves the members empty.
    InsertionOrderedMap<int32_t, PreLoadElement> rows;
    if (const auto* views = root->ItemsViews()) {
        for (const auto* row : *views) {
            // A row without an Id reads as 0, so two such rows also count as duplicates.
            if (rows.contains(row->Id())) {
                Match3LogBridge::LogError("preload table lists item type " + std::to_string(row->Id()) + " twice: " +
                                          std::string(TableName));
                return false;
            }
            rows.set(row->Id(), toElement(*row));
        }
    }
    CommandItems = toList(root->CommandItems());
    if (const auto* common = root->CommandsView()) CommandsView = toElement(*common);
    ItemsViews = std::move(rows);
    return true;
}

// Counts add up per listing, so a view listed twice in one row gets 10. The minimums come last and
// compare with the sum so far: a minimum of 8 raises 5 to 8, and a later listing of that view
// makes it 13.
void PreLoadDataCommonItem::ElementProgress(const PreLoadElement& e) {
    for (int32_t id : e.ViewIds) {
        int32_t* c = counts.viewCounts.find(id);
        if (c) *c += CountPerListing;
        else counts.viewCounts.set(id, CountPerListing);
    }
    for (int32_t id : e.EffectViewIds) {
        int32_t* c = counts.effectViewCounts.find(id);
        if (c) *c += CountPerListing;
        else counts.effectViewCounts.set(id, CountPerListing);
    }
    addAudio(counts, e);
    applyMinimums(counts, e);
}

void PreLoadDataCommonItem::Init(const PreLoadConfigData& config) {
    // Starting from empty counts lets Init run again without adding to the previous result.
    counts = PreLoadCounts();
    for (int32_t itemType : config.CommandItems) {
        if (const PreLoadElement* e = config.ItemsViews.find(itemType)) ElementProgress(*e);
    }
    if (config.CommandsView) ElementProgress(*config.CommandsView);
}

void PreLoadDataItem::Items2ViewQueue(const PreLoadConfigData& config, const PreLoadDataCommonItem& common,
                                      const std::vector<std::pair<int32_t, int32_t>>& itemTypeCounts) {
    // Assigning the copy drops the counts of the level before and leaves the common ones unchanged
    // for the next.
    counts = common.counts;
    for (const auto& [itemType, n] : itemTypeCounts) {
        const PreLoadElement* e = config.ItemsViews.find(itemType);
        if (!e) continue;
        // A view the common counts lack starts at n alone, without CountPerListing.
        for (int32_t id : e->ViewIds) {
            int32_t* c = counts.viewCounts.find(id);
            if (c) *c += n;
            else counts.viewCounts.set(id, n);
        }
        for (int32_t id : e->EffectViewIds) counts.effectViewCounts.set(id, n);
        addAudio(counts, *e);
        applyMinimums(counts, *e);
    }
}

}  // namespace Core
