/*
 * Turns two FlatBuffers tables into static lookup maps and answers scoring queries from them.
 * Loading takes two calls in order: LoadTable stores the raw bytes, then ReadTable verifies them,
 * builds the maps and drops the bytes. The queries never load anything themselves, so before a
 * successful read they find no row and return 0.
 */
#include "match3/config/collection_income_config.h"

#include <cstring>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/income_table_generated.h"
#include "match3/config/un_income_table_generated.h"

namespace Core {

void CollectionIncomeConfig::LoadTable() {
    incomeBytes_ = Match3ConfigBridge::ReadConfig(IncomeName);
    unIncomeBytes_ = Match3ConfigBridge::ReadConfig(UnIncomeName);
}

// On false, out may already hold the rows before the bad one; ReadTable clears it in that case.
bool CollectionIncomeConfig::readIncome(const Bytes& bytes,
                                        std::unordered_map<std::string, std::vector<int64_t>>& out) {
    if (!config::FlatBufferVerifier::Verify<::HitSystem::IncomeTable>(bytes, nullptr, {})) return false;
    const auto* rows = ::HitSystem::GetIncomeTable(bytes.data())->Data();
    // A table without a row vector is valid and simply gives no entries.
    if (!rows) return true;
    for (const auto* row : *rows) {
        std::vector<int64_t> incomes;
        if (const auto* v = row->Incomes()) {
            // The verifier holds vectors to 4-byte alignment only: copy each value out.
            incomes.resize(v->size());
            for (uint32_t i = 0; i < v->size(); ++i) {
                int64_t x;
                std::memcpy(&x, v->Data() + sizeof(int64_t) * i, sizeof x);
                // FlatBuffers stores scalars little-endian; this swaps the bytes on a big-endian
                // host.
                incomes[i] = flatbuffers::EndianScalar(x);
            }
        }
        if (incomes.size() < 3) {
            // Kept: the missing values count as 0.
            Match3LogBridge::LogError("FlatbufferObjManager.GetObject Error: HitSystem/Income.bin IncomesArray < 3");
        }
        std::string key = row->ItemType() ? row->ItemType()->str() : std::string();
        // emplace does not overwrite, so a second row for the same type fails the insert and
        // rejects the whole table.
        if (!out.emplace(std::move(key), std::move(incomes)).second) return false;
    }
    return true;
}

bool CollectionIncomeConfig::readUnIncome(const Bytes& bytes, std::unordered_map<std::string, int32_t>& out) {
    if (!config::FlatBufferVerifier::Verify<::HitSystem::UnIncomeTable>(bytes, nullptr, {})) return false;
    const auto* rows = ::HitSystem::GetUnIncomeTable(bytes.data())->Data();
    if (!rows) return true;
    for (const auto* row : *rows) {
        std::string key = row->Key() ? row->Key()->str() : std::string();
        if (!out.emplace(std::move(key), row->Income()).second) return false;
    }
    return true;
}

// The tables are judged separately: if one fails, the other still replaces its map, but loaded_
// stays false. The maps are built in locals, so rows from an earlier read do not mix with new
// ones.
bool CollectionIncomeConfig::ReadTable() {
    std::unordered_map<std::string, std::vector<int64_t>> income;
    std::unordered_map<std::string, int32_t> unIncome;
    bool ok = true;
    if (!incomeBytes_ || !readIncome(*incomeBytes_, income)) {
        Match3LogBridge::LogError(std::string("income table missing, malformed or with a repeated item type: ") +
                                  std::string(IncomeName));
        income.clear();
        ok = false;
    }
    if (!unIncomeBytes_ || !readUnIncome(*unIncomeBytes_, unIncome)) {
        Match3LogBridge::LogError(std::string("income table missing, malformed or with a repeated key: ") +
                                  std::string(UnIncomeName));
        unIncome.clear();
        ok = false;
    }
    incomeDic_ = std::move(income);
    unIncomeDic_ = std::move(unIncome);
    // Dropped on failure too, so a retry has to call LoadTable first; ReadTable alone would find
    // no bytes and empty both maps.
    incomeBytes_.reset();
    unIncomeBytes_.reset();
    loaded_ = ok;
    return ok;
}

std::string CollectionIncomeConfig::IncomeKeyOf(ItemType itemType) {
    const char* name = ItemTypeName(itemType);
    return name ? std::string(name) : std::to_string(ToInt(itemType));
}

int64_t CollectionIncomeConfig::GetIncomeByConfig(ItemType itemType, bool isGoal, bool isExposed) {
    auto it = incomeDic_.find(IncomeKeyOf(itemType));
    // Returns before the deduction below, so a type without a row is worth 0 and not -10.
    if (it == incomeDic_.end()) return 0;
    const std::vector<int64_t>& v = it->second;
    auto at = [&v](size_t i) -> int64_t { return i < v.size() ? v[i] : 0; };
    if (isGoal) return isExposed ? at(0) : at(1);
    // With {300, 200, 5} a covered item of no goal is worth 5 - 10 = -5; with the short row {7} it
    // is 0 - 10 = -10.
    return isExposed ? at(2) : at(2) - 10;
}

int32_t CollectionIncomeConfig::GetValueByKey(std::string_view key) {
    // The map is keyed by std::string without a transparent hash, so the view has to be copied for
    // the lookup.
    auto it = unIncomeDic_.find(std::string(key));
    return it == unIncomeDic_.end() ? 0 : it->second;
}

void CollectionIncomeConfig::ResetForTest() {
    incomeDic_.clear();
    unIncomeDic_.clear();
    incomeBytes_.reset();
    unIncomeBytes_.reset();
    loaded_ = false;
}

}  // namespace Core
