#pragma once
// The two income tables of the cell scoring that aims flying pieces: what
// hitting an item type is worth, by whether it counts for a goal and whether
// it is exposed, and named flat values. Read once per run at the first level
// load that succeeds; only read while a level runs. The scoring itself sits
// above the board and asks here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "match3/core/item_type.h"

namespace Core {

class CollectionIncomeConfig {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr std::string_view IncomeName = "HitSystem/Income";
    static constexpr std::string_view UnIncomeName = "HitSystem/UnIncome";

    // True until both tables have been read successfully.
    static bool IsNeedLoad() { return !loaded_; }
    // Reads both tables' bytes through the config bridge.
    static void LoadTable();
    // Builds both maps anew from what LoadTable read and drops the bytes.
    // A missing, malformed or doubly keyed table leaves its map empty, is
    // logged, and keeps IsNeedLoad true so the next level load tries again.
    static bool ReadTable();

    // Incomes[0] for a goal item that is exposed, [1] for a covered goal
    // item, [2] for an exposed item of no goal, [2] - 10 otherwise; a value
    // past the row's end counts as 0, a type without a row is worth 0.
    static int64_t GetIncomeByConfig(ItemType itemType, bool isGoal, bool isExposed);
    // The named value, 0 without a row.
    static int32_t GetValueByKey(std::string_view key);

    // The row key of an item type: its enum member's name, else its number.
    static std::string IncomeKeyOf(ItemType itemType);

    // Test support: forget the tables, the bytes and the loaded mark.
    static void ResetForTest();

private:
    static bool readIncome(const Bytes& bytes, std::unordered_map<std::string, std::vector<int64_t>>& out);
    static bool readUnIncome(const Bytes& bytes, std::unordered_map<std::string, int32_t>& out);

    static inline std::unordered_map<std::string, std::vector<int64_t>> incomeDic_;
    static inline std::unordered_map<std::string, int32_t> unIncomeDic_;
    static inline std::optional<Bytes> incomeBytes_;
    static inline std::optional<Bytes> unIncomeBytes_;
    static inline bool loaded_ = false;
};

}  // namespace Core
