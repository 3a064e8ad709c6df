#pragma once
// The configured drawing order of every view id, read once per run from the
// two in-level view tables (the first row of an id wins).

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "match3/core/engine_view_id.h"

namespace Core {

// The configured drawing order of every view id, from the two in-level view tables.
class EngineViewZOrder {
public:
    static constexpr int32_t MaxZOrder = 1000;
    static bool IsNeedLoad() { return !loadOverTag.load(std::memory_order_acquire); }
    static void LoadTable();
    static void ReadTable();
    // 0 for an id not in the tables.
    static int32_t getZOrder(EngineViewId viewId);
    static void ResetForTests();

    static inline std::atomic<bool> loadOverTag{false};

private:
    static std::unordered_map<int32_t, int32_t>& zOrders();
    static inline std::vector<uint8_t> inLevelItemBytes;
    static inline std::vector<uint8_t> inLevelEffectBytes;
};

}  // namespace Core
