#pragma once
// How an item type at one stage reacts to hits (one row of the item-hit table).

#include <algorithm>
#include <array>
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

    // damageInTypes sorted by an id's low six bits, so that most asks need no
    // walk. The hit tables index a row as they store it; until then every ask
    // walks the list.
    uint64_t inMask = ~uint64_t{0};    // some accepted id has these low bits
    uint64_t inShared = ~uint64_t{0};  // more than one accepted id has them
    std::array<int32_t, 64> inByLowBits{};

    void indexDamageIn() {
        inMask = inShared = 0;
        for (int32_t id : damageInTypes) {
            const uint32_t low = static_cast<uint32_t>(id) & 63u;
            const uint64_t bit = uint64_t{1} << low;
            if ((inMask & bit) != 0 && inByLowBits[low] != id) inShared |= bit;
            inMask |= bit;
            inByLowBits[low] = id;
        }
    }
    // acceptsHit through the index.
    bool takesHit(int32_t hitInfoId) const {
        const uint32_t low = static_cast<uint32_t>(hitInfoId) & 63u;
        if ((inMask >> low & 1u) == 0) return false;
        if ((inShared >> low & 1u) == 0) return inByLowBits[low] == hitInfoId;
        return acceptsHit(hitInfoId);
    }

    bool acceptsHit(int32_t hitInfoId) const {
        return std::find(damageInTypes.begin(), damageInTypes.end(), hitInfoId) != damageInTypes.end();
    }
    bool ignoresHitOnTop(int32_t hitInfoId) const {
        return std::find(topItemDamageIgnore.begin(), topItemDamageIgnore.end(), hitInfoId) !=
               topItemDamageIgnore.end();
    }
};

}  // namespace Core::HitSystem
