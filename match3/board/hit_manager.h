#pragma once
// The process-wide hit tables and the operations that apply a hit id to the
// running level's cells and borders.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/core/hit_board.h"
#include "match3/core/hit_info.h"
#include "match3/core/hit_property.h"
#include "match3/core/item_hit_data.h"
#include "match3/core/row_col.h"

namespace Core {
enum class ItemStage : int32_t;
}

namespace Core::HitSystem {

class HitManager {
public:
    using Bytes = std::vector<uint8_t>;

    // The four neighbour offsets in the order every around-hit takes them: above, below, right, left.
    static constexpr RowCol Round4RowCols[4] = {RowCol(-1, 0), RowCol(1, 0), RowCol(0, 1), RowCol(0, -1)};

    static constexpr std::string_view ItemHitDatasName = "HitSystem/ItemHitDatas";
    static constexpr std::string_view HitInfosName = "HitSystem/HitInfos";

    // True until a load has succeeded, then when the variant differs from
    // the one loaded last. A missing variant is a value of its own.
    static bool IsNeedLoad(const std::optional<std::string>& variant);
    // Reads both tables' bytes through the config bridge, the variant's own
    // tables when they exist, else the default ones. Nothing when not needed.
    static void LoadTable(const std::optional<std::string>& variant);
    // Parses what LoadTable read into the two maps; the bytes are dropped.
    // False when a table was missing, unreadable or malformed: the variant is
    // then not taken as loaded, so the next level load reads it again.
    static bool ReadTable();

    // The row of the stage, else of the default stage; null when the type
    // takes no hits.
    static const ItemHitData* getItemHitData(int32_t itemType, int32_t itemStage);
    static const ItemHitData* getItemHitData(ItemType itemType, ItemStage itemStage) {
        return getItemHitData(static_cast<int32_t>(itemType), static_cast<int32_t>(itemStage));
    }
    static const HitInfo* getHitInfo(int32_t id);
    // Changes whenever a table changes: answers drawn from the tables may be
    // kept while it stays the same.
    static uint64_t TablesGeneration();

    // Next hit guid; the first of a process is 1.
    static int32_t GenHashCode();
    static int32_t GenHitGuid() { return GenHashCode(); }

    static void execHitInfo(int32_t hitInfoId, const RowCol& pos, const HitProperty& prop, int32_t hitGuid = 0);
    static void execHitInfo(int32_t hitInfoId, std::span<const RowCol> cells, const HitProperty& prop,
                            int32_t hitGuid = 0);
    static void execDestroyHitInfo(int32_t itemType, int32_t itemStage, std::span<const RowCol> itemRowColList,
                                   std::span<const RowCol> destroyRange, const HitProperty& prop);
    static void execHitInfoToBorder(int32_t hitInfoId, const RowCol& pos, const HitProperty& prop, int32_t dir,
                                    int32_t hitGuid = 0);
    static void execHitInfoToAllBorder(int32_t hitInfoId, const HitProperty& prop);

    // The board hits land on: the running level's cells unless a board of
    // its own is installed (tests).
    static void SetBoard(IHitBoard* board);
    static IHitBoard* Board();

    // Hand-filled tables (tests and tools); the next level load reads its own.
    static void SetItemHitData(ItemType itemType, ItemStage itemStage, const ItemHitData& data);
    static void SetHitInfo(const HitInfo& info);
    static void ClearTables();
    static void ResetHitGuid() { GUID.store(0, std::memory_order_relaxed); }

    // Test support: forget the loaded variant, the tables and pending bytes.
    static void ResetForTest();

    // Variant names become asset names: letters, digits and underscore only.
    static bool IsValidVariantName(std::string_view name);

private:
    static void logMissingId(int32_t id);
    static bool parseItemHitDatas(const Bytes& bytes,
                                  std::unordered_map<int32_t, std::unordered_map<int32_t, ItemHitData>>& out);
    static bool parseHitInfos(const Bytes& bytes, std::unordered_map<int32_t, HitInfo>& out);

    static inline std::unordered_map<int32_t, HitInfo> HitInfoDic;
    static inline std::unordered_map<int32_t, std::unordered_map<int32_t, ItemHitData>> ItemHitDataDic;
    static inline std::optional<Bytes> itemHitDatasBytes;
    static inline std::optional<Bytes> hitInfosBytes;
    // The variant of the last load that succeeded (meaningful once loaded_).
    static inline std::optional<std::string> m_levelDataType{"None"};
    static inline std::optional<std::string> pendingLevelDataType_;
    static inline bool loaded_ = false;
    static inline std::atomic<int32_t> GUID{0};
    static inline std::atomic<IHitBoard*> board_{nullptr};
};

}  // namespace Core::HitSystem

namespace Core {
using HitSystem::DamageType;
using HitSystem::HitInfo;
using HitSystem::HitManager;
using HitSystem::HitRange;
using HitSystem::ItemHitData;
}  // namespace Core
