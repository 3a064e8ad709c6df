/*
 * Opens the two expression tables, builds an id-to-row index for each and answers look-ups from
 * them. Init fills both; a look-up then turns its key into a row number through RowIndex and reads
 * the row from the table that is kept open. The position table is opened first and the bubble
 * table only if that succeeded. After OnDestroy, look-ups find no rows and give defaults.
 */
#include "story/npc/expression_config_manager.h"

#include "engine/log_console.h"
#include "runtime/core/singleton.h"
#include "tables/table_accessor.h"

namespace story {

namespace {
constexpr const char* kExpressionConfigRepeatedId = "立绘和气泡表情配置表中有重复元素！！请策划检查！！";

// Id to row index, the first row of an id winning; rows without an id are skipped.
template <class Rows, class Key>
void ExpressionConfigBuildIndex(const Rows* rows, std::unordered_map<std::string, int32_t>& dic, Key key) {
    // Cleared first so that a second Init does not keep row numbers of the former table.
    dic.clear();
    dic.reserve(tables::Length(rows));
    for (uint32_t i = 0; i < tables::Length(rows); ++i) {
        const flatbuffers::String* id = key(*rows->Get(i));
        // A row without an id cannot be asked for, but as row 0 it still serves as the fallback.
        if (id == nullptr) continue;
        // try_emplace leaves an existing entry alone: with Fox at rows 0 and 2 the index keeps 0,
        // and row 2 costs one error line.
        if (!dic.try_emplace(id->str(), static_cast<int32_t>(i)).second)
            engine::LogConsole::Write(engine::LogType::Error, std::string(kExpressionConfigRepeatedId) + id->str());
    }
}
}  // namespace

ExpressionConfigManager& ExpressionConfigManager::Shared() {
    return *Global::Singleton::GetInstance<ExpressionConfigManager>();
}

void ExpressionConfigManager::Init() {
    // Set before opening, so a missing table still leaves the manager initialized.
    _isInitialized = true;
    InitExpressionConfig();
}

void ExpressionConfigManager::InitExpressionConfig() {
    _expressionData = tables::KeptTable<Characters::ExpressionTable>::Open(*manager_, ExpressionConfigName);
    if (!_expressionData) return;
    ExpressionConfigBuildIndex(_expressionData->table->Data(), _expressionDataDic,
                               [](const Characters::Expression& r) { return r.ExpressionID(); });
    _expressionBubbleData =
        tables::KeptTable<Characters::ExpressionBubbleTable>::Open(*manager_, ExpressionBubbleConfigName);
    if (!_expressionBubbleData) return;
    ExpressionConfigBuildIndex(_expressionBubbleData->table->Data(), _expressionBubbleDataDic,
                               [](const Characters::ExpressionBubble& r) { return r.ExpressionBubbleID(); });
}

void ExpressionConfigManager::OnDestroy() {
    _isInitialized = false;
    _expressionData.reset();
    _expressionBubbleData.reset();
}

// The caller's flag is passed by reference and is never cleared here, which limits the warning to
// one for each table and manager.
int32_t ExpressionConfigManager::RowIndex(uint32_t rows, const std::unordered_map<std::string, int32_t>& dic,
                                          std::string_view key, bool& logged, const char* table) {
    if (rows == 0) {
        if (!logged)
            engine::LogConsole::Write(engine::LogType::Warning,
                                      std::string(table) + ": no rows, expression look-ups give defaults");
        logged = true;
        return -1;
    }
    auto it = dic.find(std::string(key));
    return it == dic.end() ? 0 : it->second;
}

engine::Vector2 ExpressionConfigManager::GetExpressionPosition(std::string_view portraitPath) const {
    const auto* rows = _expressionData ? _expressionData->table->Data() : nullptr;
    const int32_t i = RowIndex(tables::Length(rows), _expressionDataDic, portraitPath, loggedNoExpression_,
                               ExpressionConfigName);
    // Must come before Get, since rows may be null here.
    if (i < 0) return engine::Vector2::zero();
    const auto* position = rows->Get(static_cast<uint32_t>(i))->Position();
    return {tables::At(position, 0), tables::At(position, 1)};
}

ExpressionBubbleData ExpressionConfigManager::GetExpressionBubbleData(std::string_view expressionName) const {
    const auto* rows = _expressionBubbleData ? _expressionBubbleData->table->Data() : nullptr;
    const int32_t i = RowIndex(tables::Length(rows), _expressionBubbleDataDic, expressionName, loggedNoBubble_,
                               ExpressionBubbleConfigName);
    if (i < 0) return {};
    const Characters::ExpressionBubble& row = *rows->Get(static_cast<uint32_t>(i));
    // The id is copied into a string, so the result stays valid after the table is released.
    return {std::string(tables::View(row.ExpressionBubbleID())), row.Level(), row.Flip(), row.Interval()};
}

}  // namespace story
