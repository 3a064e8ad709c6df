/*
 * Parses view tables into maps from id to asset path, one map per variant name with "" for the
 * default, and answers path lookups for a list of issues. Loading goes from the bridge's bytes
 * through verification to copied strings, so lookups no longer depend on the buffers. A lookup
 * tries at most one variant table and then the default. Loads change the maps without a lock, so
 * they must not overlap with lookups on another thread.
 */
#include "match3/config/game_res_paths.h"

#include <flatbuffers/flatbuffers.h>

#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/game_res_table_generated.h"

namespace Core {

namespace {

// The returned root points into bytes and is valid only while they live, so callers copy what they
// need before returning. Absent or empty input gives null without logging here; bytes that fail
// verification give null and an error naming the table.
const InLevelViewConfig::GameResTable* Verified(const std::optional<std::vector<uint8_t>>& bytes,
                                                const std::string& name) {
    if (!bytes || bytes->empty()) return nullptr;
    flatbuffers::Verifier verifier(bytes->data(), bytes->size());
    if (!verifier.VerifyBuffer<InLevelViewConfig::GameResTable>(nullptr)) {
        Match3LogBridge::LogError("view table " + name + " does not verify; no rows read");
        return nullptr;
    }
    return flatbuffers::GetRoot<InLevelViewConfig::GameResTable>(bytes->data());
}

std::string TableName(const char* base, const std::string& variant) {
    // An empty variant adds no underscore; "WinningD2" turns the element base into
    // "InLevelViewConfig/GameRes_Element_WinningD2".
    return variant.empty() ? std::string(base) : std::string(base) + "_" + variant;
}

}  // namespace

// These names have to cover what ElementVariantOf returns. A variant that is picked but not loaded
// finds no table in Resolve, and the default path is used instead.
const std::vector<std::string>& GameResPaths::ElementVariants() {
    static const std::vector<std::string> v{"WinningD", "WinningD2", "WinningD4", "WinningD7", "WinningD9"};
    return v;
}

const std::vector<std::string>& GameResPaths::TargetVariants() {
    static const std::vector<std::string> v{"WinningD", "WinningD7", "WinningD9"};
    return v;
}

// The views refer to string literals, so they stay valid for the whole run.
std::string_view GameResPaths::ElementVariantOf(int32_t issue) {
    switch (issue) {
        case 901110001: return "WinningD";
        case 901110002:
        case 901110003: return "WinningD2";
        case 901110004:
        case 901110005:
        case 901110006: return "WinningD4";
        case 901110007:
        case 901110008: return "WinningD7";
        case 901110009:
        case 901110010: return "WinningD9";
        default: return {};
    }
}

// Issues 901110002 to 901110006 pick an element variant but no target variant. For the list
// {901110001, 901110002}, targets therefore pass over the last issue and use WinningD, while
// elements use WinningD2.
std::string_view GameResPaths::TargetVariantOf(int32_t issue) {
    switch (issue) {
        case 901110001: return "WinningD";
        case 901110007:
        case 901110008: return "WinningD7";
        case 901110009:
        case 901110010: return "WinningD9";
        default: return {};
    }
}

bool GameResPaths::SetElementTable(const std::string& variant, const std::optional<Bytes>& bytes) {
    Table& table = elements[variant];
    // Clearing comes before verification, so a failed reload leaves an empty table and not the
    // paths of the previous load.
    table.clear();
    const auto* root = Verified(bytes, TableName(ElementTableName, variant));
    if (root == nullptr) return false;
    // A verified table without a row vector still counts as success. emplace keeps the first row
    // of a repeated id, and rows without a path are skipped.
    if (const auto* rows = root->Data())
        for (const auto* row : *rows)
            if (row->Prefab() != nullptr) table.emplace(row->ID(), row->Prefab()->str());
    return true;
}

bool GameResPaths::SetTargetTable(const std::string& variant, const std::optional<Bytes>& bytes) {
    Table& table = targets[variant];
    table.clear();
    // Only the default table owns the collect flags, so loading a variant must not wipe them.
    if (variant.empty()) showCollect.clear();
    const auto* root = Verified(bytes, TableName(TargetTableName, variant));
    if (root == nullptr) return false;
    if (const auto* rows = root->Data()) {
        for (const auto* row : *rows) {
            if (row->Prefab() != nullptr) table.emplace(row->ID(), row->Prefab()->str());
            // The flag is stored even when the row has no path, so a goal can be known here and
            // still resolve to an empty path.
            if (variant.empty()) showCollect.emplace(row->ID(), row->IsShowCollect());
        }
    }
    return true;
}

void GameResPaths::LoadElement() {
    SetElementTable("", Match3ConfigBridge::ReadConfig(ElementTableName));
    for (const std::string& v : ElementVariants())
        SetElementTable(v, Match3ConfigBridge::ReadConfig(TableName(ElementTableName, v)));
}

void GameResPaths::LoadTarget() {
    SetTargetTable("", Match3ConfigBridge::ReadConfig(TargetTableName));
    for (const std::string& v : TargetVariants())
        SetTargetTable(v, Match3ConfigBridge::ReadConfig(TableName(TargetTableName, v)));
}

std::string GameResPaths::Resolve(const std::unordered_map<std::string, Table>& tables, int32_t id,
                                  const std::vector<int32_t>& issues, std::string_view (*variantOf)(int32_t)) {
    for (auto it = issues.rbegin(); it != issues.rend(); ++it) {
        const std::string_view variant = variantOf(*it);
        if (variant.empty()) continue;
        auto t = tables.find(std::string(variant));
        if (t != tables.end()) {
            // An empty path in the variant counts as a missing row and falls through to the
            // default table.
            auto row = t->second.find(id);
            if (row != t->second.end() && !row->second.empty()) return row->second;
        }
        // The first issue from the end that picks a variant settles the choice, even if its table
        // is absent or lacks the id. With {901110007, 901110002} and an element only in WinningD7,
        // that table is not tried and the default decides.
        break;
    }
    auto t = tables.find("");
    if (t == tables.end()) return {};
    auto row = t->second.find(id);
    return row == t->second.end() ? std::string() : row->second;
}

std::string GameResPaths::ElementPath(int32_t viewId, const std::vector<int32_t>& issues) const {
    return Resolve(elements, viewId, issues, &ElementVariantOf);
}

std::string GameResPaths::TargetPath(int32_t goalId, const std::vector<int32_t>& issues) const {
    return Resolve(targets, goalId, issues, &TargetVariantOf);
}

bool GameResPaths::IsShowCollect(int32_t goalId) const {
    auto it = showCollect.find(goalId);
    return it != showCollect.end() && it->second;
}

}  // namespace Core
