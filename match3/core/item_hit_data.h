#pragma once
// How an item type at one stage reacts to hits (one row of the item-hit table).

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Core::HitSystem {

// Hand-built rows take hits by default; rows read from a table set every field.
struct ItemHitData {
    int32_t itemType = 0;
    int32_t itemStage = 0;
    bool needReceiveDamage = true;
    bool needSubLevel = true;
    int32_t downRating = 0;
    int32_t generateProtection = 0;
    int32_t destructionProtection = 0;
    int32_t hitProtection = 0;
    bool canDamageMore = false;
    std::vector<int32_t> damageInTypes;
    std::vector<int32_t> damageOutTypes;
    std::vector<int32_t> damageDeadTypes;
    std::vector<int32_t> topItemDamageIgnore;

    bool acceptsHit(int32_t hitInfoId) const {
        return std::find(damageInTypes.begin(), damageInTypes.end(), hitInfoId) != damageInTypes.end();
    }
    bool ignoresHitOnTop(int32_t hitInfoId) const {
        return std::find(topItemDamageIgnore.begin(), topItemDamageIgnore.end(), hitInfoId) !=
               topItemDamageIgnore.end();
    }
};

}  // namespace Core::HitSystem
