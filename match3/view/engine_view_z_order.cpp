/*
 * Builds the map from view id to drawing order in two stages. LoadTable fetches the raw bytes of
 * both tables, then ReadTable verifies them, copies the ids and orders into the map and frees the
 * bytes for new content. loadOverTag is lowered at the start of the first stage and raised at the
 * end of the second. Look-ups take no lock, so they belong after ReadTable has finished.
 */
#include "match3/view/engine_view_z_order.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/in_level_view_generated.h"
#include "match3/config/view_data_config.h"

namespace Core {

namespace {

// True for a missing, empty or all-whitespace name; all_of is true on an empty range. The cast is
// needed because isspace is undefined for negative char values.
bool BlankView(const flatbuffers::String* view) {
    if (view == nullptr) return true;
    return std::all_of(view->begin(), view->end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

template <class Root>
const Root* Verified(const std::vector<uint8_t>& bytes, const char* table) {
    // Empty bytes mean the table could not be read or has no content, and give no rows without a
    // log entry here. The returned root points into the bytes, so they must outlive its use.
    if (bytes.empty()) return nullptr;
    if (!config::FlatBufferVerifier::Verify<Root>(bytes, nullptr, {})) {
        Match3LogBridge::LogError(std::string("view table ") + table + " does not verify; no drawing orders read");
        return nullptr;
    }
    return flatbuffers::GetRoot<Root>(bytes.data());
}

template <class Root>
void ReadRows(std::unordered_map<int32_t, int32_t>& map, const std::vector<uint8_t>& bytes, const char* table,
              const char* duplicate) {
    const Root* root = Verified<Root>(bytes, table);
    if (root == nullptr || root->Data() == nullptr) return;
    for (const auto* row : *root->Data()) {
        if (BlankView(row->View())) continue;
        // emplace leaves an existing id alone, so the first row wins and the later one is logged.
        // Both tables share the map and items are read first: an item row with order 5 beats an
        // effect row with order 9 for the same id.
        if (!map.emplace(row->PrefebId(), row->Zorder()).second) Match3LogBridge::LogError(row->View()->str() + duplicate);
    }
}

}  // namespace

std::unordered_map<int32_t, int32_t>& EngineViewZOrder::zOrders() {
    static auto* m = new std::unordered_map<int32_t, int32_t>();
    return *m;
}

void EngineViewZOrder::LoadTable() {
    loadOverTag.store(false, std::memory_order_release);
    auto item = Match3ConfigBridge::ReadConfig(ViewDataConfig::ItemTableName);
    auto effect = Match3ConfigBridge::ReadConfig(ViewDataConfig::EffectTableName);
    // A failed read becomes an empty buffer, so ReadTable skips that table and still completes.
    inLevelItemBytes = item ? std::move(*item) : std::vector<uint8_t>();
    inLevelEffectBytes = effect ? std::move(*effect) : std::vector<uint8_t>();
}

void EngineViewZOrder::ReadTable() {
    auto& map = zOrders();
    ReadRows<InLevelView::InLevelItemTable>(map, inLevelItemBytes, ViewDataConfig::ItemTableName,
                                            " PrefebId 在特效配置中重复 ");
    ReadRows<InLevelView::InLevelEffectTable>(map, inLevelEffectBytes, ViewDataConfig::EffectTableName,
                                              " PrefebId 在棋子配置中重复 ");
    // The rows were read in place from these buffers, so they are cleared only after both passes.
    // The release store comes last, so a thread that sees the flag through IsNeedLoad also sees
    // the filled map.
    inLevelItemBytes.clear();
    inLevelEffectBytes.clear();
    loadOverTag.store(true, std::memory_order_release);
}

int32_t EngineViewZOrder::getZOrder(EngineViewId viewId) {
    const auto& map = zOrders();
    // A result of 0 can mean a missing id or a configured order of 0; callers cannot tell them
    // apart.
    auto it = map.find(static_cast<int32_t>(viewId));
    return it == map.end() ? 0 : it->second;
}

void EngineViewZOrder::ResetForTests() {
    zOrders().clear();
    inLevelItemBytes.clear();
    inLevelEffectBytes.clear();
    loadOverTag.store(false);
}

}  // namespace Core
