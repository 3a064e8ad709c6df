#pragma once
// The income overlay's copy of each board cell's income (income and paired
// income), written by the logic thread on request and read by the overlay on
// the main thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "match3/board/collection_income_logic.h"
#include "match3/core/row_col.h"

namespace Core {

class CollectionIncomeLogicDebug {
public:
    class CellIncomeMap {
    public:
        void Set(RowCol pos, IncomeData value) {
            std::lock_guard<std::mutex> lock(mutex_);
            map_[{pos.row, pos.col}] = value;
        }
        void Remove(RowCol pos) {
            std::lock_guard<std::mutex> lock(mutex_);
            map_.erase({pos.row, pos.col});
        }
        std::optional<IncomeData> TryGetValue(RowCol pos) const {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = map_.find({pos.row, pos.col});
            if (it == map_.end()) return std::nullopt;
            return it->second;
        }
        size_t Count() const {
            std::lock_guard<std::mutex> lock(mutex_);
            return map_.size();
        }
        void Clear() {
            std::lock_guard<std::mutex> lock(mutex_);
            map_.clear();
        }

    private:
        mutable std::mutex mutex_;
        std::map<std::pair<int32_t, int32_t>, IncomeData> map_;
    };

    static inline CellIncomeMap s_cellAndIncomde;
};

}  // namespace Core
