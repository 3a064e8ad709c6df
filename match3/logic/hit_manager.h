#pragma once
// The hit tables and the operations that apply a hit id to cells. Only the
// contract the board cells and items rely on lives here: table lookups, the
// hit guid counter and the three application forms. Loading the tables from
// configuration, their variants and fallbacks belong to the level engine.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "match3/items/item_type.h"
#include "match3/logic/hit_property.h"
#include "match3/logic/row_col.h"

namespace Core {
enum class ItemStage : int32_t;
}

namespace Core::HitSystem {

enum class DamageType : int32_t { None = 0, Normal = 1, Destroy = 2, CalculateDamage = 3 };

// One hit kind of the hit-info table.
struct HitInfo {
    int32_t id = 0;
    int32_t damageLevel = 0;
    int32_t range = 0;
    DamageType damageType = DamageType::Normal;
    int32_t downRating = 0;
    bool ignoreColor = false;
    int32_t damageMete = 1;
    std::vector<int32_t> ignoreProtection;
};

// How one item type at one stage reacts to hits.
struct ItemHitData {
    bool needReceiveDamage = true;
    bool needSubLevel = true;
    int32_t downRating = 0;
    int32_t generateProtection = 0;
    int32_t destructionProtection = 0;
    int32_t hitProtection = 0;
    bool canDamageMore = false;
    std::vector<int32_t> damageInTypes;
    std::vector<int32_t> topItemDamageIgnore;
    std::vector<int32_t> damageDeadTypes;
};

class HitManager {
public:
    // The reaction of an item type at a stage, falling back to the type's
    // default stage; null when the type takes no hits.
    static const ItemHitData* getItemHitData(ItemType itemType, ItemStage itemStage);
    static const HitInfo* getHitInfo(int32_t id);

    // A fresh hit guid; the first is 1.
    static int32_t GenHitGuid();

    // Looks the hit up (an unknown id logs and does nothing), makes a new guid
    // when given 0, and calls GameCell::onHit on each existing cell.
    static void execHitInfo(int32_t hitId, RowCol position, HitProperty hitProperty, int32_t hitGuid = 0);
    static void execHitInfo(int32_t hitId, const std::vector<RowCol>& positions, HitProperty hitProperty,
                            int32_t hitGuid = 0);
    static void execHitInfoToBorder(int32_t hitId, RowCol position, HitProperty hitProperty, int32_t dirs,
                                    int32_t hitGuid = 0);
    // Under one new guid, hits every horizontal and vertical slot holding a rope wall.
    static void execHitInfoToAllBorder(int32_t hitId, HitProperty hitProperty);

    // Filling the tables (configuration load, tests).
    static void SetItemHitData(ItemType itemType, ItemStage itemStage, const ItemHitData& data);
    static void SetHitInfo(const HitInfo& info);
    static void ClearTables();
    static void ResetHitGuid();

private:
    static std::unordered_map<int64_t, ItemHitData>& itemHitDatas();
    static std::unordered_map<int32_t, HitInfo>& hitInfos();
};

}  // namespace Core::HitSystem

namespace Core {
using HitSystem::DamageType;
using HitSystem::HitInfo;
using HitSystem::HitManager;
using HitSystem::ItemHitData;
}  // namespace Core
