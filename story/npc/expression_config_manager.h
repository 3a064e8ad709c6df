#pragma once
// Where an expression bubble sits beside a dialog portrait
// ("Characters/Expression.bin") and how a bubble is drawn
// ("Characters/ExpressionBubble.bin"). A key without a row reads row 0; with
// a table missing or empty the look-ups give defaults (no expression, zero
// offset), logged once per table. Main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/vector.h"
#include "runtime/core/singleton_instance_base.h"
#include "tables/expression_table_generated.h"
#include "tables/table_open.h"

namespace story {

// A bubble row as read; the defaults stand for no row.
struct ExpressionBubbleData {
    std::string ExpressionBubbleID;
    int32_t Level = 0;
    int32_t Flip = 0;
    float Interval = 0;
};

class ExpressionConfigManager : public Global::SingletonInstanceBase {
public:
    static constexpr const char* ExpressionConfigName = "Characters/Expression.bin";
    static constexpr const char* ExpressionBubbleConfigName = "Characters/ExpressionBubble.bin";

    explicit ExpressionConfigManager(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}
    ~ExpressionConfigManager() override = default;

    void Init() override;
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }

    // The bubble offset for a portrait path; missing vector elements read 0.
    engine::Vector2 GetExpressionPosition(std::string_view portraitPath) const;
    ExpressionBubbleData GetExpressionBubbleData(std::string_view expressionName) const;

    // The one on the service registry.
    static ExpressionConfigManager& Shared();

private:
    void InitExpressionConfig();
    // The row of a key, row 0 for an unknown key, -1 when there are no rows.
    static int32_t RowIndex(uint32_t rows, const std::unordered_map<std::string, int32_t>& dic, std::string_view key,
                            bool& logged, const char* table);

    config::FlatbufferObjManager* manager_;
    bool _isInitialized = false;
    tables::KeptTable<Characters::ExpressionTable> _expressionData;
    tables::KeptTable<Characters::ExpressionBubbleTable> _expressionBubbleData;
    std::unordered_map<std::string, int32_t> _expressionDataDic;
    std::unordered_map<std::string, int32_t> _expressionBubbleDataDic;
    mutable bool loggedNoExpression_ = false;
    mutable bool loggedNoBubble_ = false;
};

}  // namespace story
