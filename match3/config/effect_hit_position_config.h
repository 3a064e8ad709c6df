#pragma once
// Cell offsets of the ring position codes, and the hit and force rings of the
// special effects by wave number, filled from the ring maps at each
// configuration build. Process-wide; only read while a level runs.

#include <cstdint>
#include <vector>

#include "match3/core/effect_hit_position.h"
#include "match3/core/insertion_ordered_map.h"
#include "match3/config/ring_map_table_cache.h"
#include "match3/core/row_col.h"

namespace Core {

class EffectHitPositionConfig {
public:
    using CodeRingMap = InsertionOrderedMap<int32_t, std::vector<int32_t>>;
    using OffsetRingMap = InsertionOrderedMap<int32_t, std::vector<RowCol>>;

    // (row, col) offset per EffectHitPosition value.
    static inline std::vector<RowCol> OffsetMap;

    static inline CodeRingMap BombBombHitPositionRing;
    static inline CodeRingMap BombFourHitPositionRing;
    static inline CodeRingMap BombHitPositionRing;
    static inline CodeRingMap FourFourHitPositionRing;
    static inline CodeRingMap FourHitPositionRing;
    static inline CodeRingMap RowColumnHitPositionRing;
    static inline OffsetRingMap FiveFiveHitPositionRing;

    static inline CodeRingMap BombBombForcePositionRing;
    static inline CodeRingMap BombFourForcePositionRing;
    static inline CodeRingMap BombForcePositionRing;
    static inline CodeRingMap FourFourForcePositionRing;
    static inline CodeRingMap FourForcePositionRing;
    static inline CodeRingMap RowColumnForcePositionRing;
    static inline OffsetRingMap FiveFiveForcePositionRing;

    // Builds OffsetMap once.
    static void InitStatic();
    // Whether a ring position code names an offset (0 to 224).
    static constexpr bool IsValidCode(int32_t code) { return code >= 0 && code < EffectHitPositionCount; }
    // Empties the fourteen ring maps (a configuration rebuild refills them whole).
    static void ClearRings();
    static const RowCol& Offset(EffectHitPosition pos);
    static const RowCol& Offset(int32_t code);

    // Each ring's key gets a new list of its positions (a repeated key is
    // replaced in place, so the last ring of a key wins).
    static void InitHitPositionRing(CodeRingMap& map, const std::vector<RingCache*>& rings);
    static void InitHitPositionRing(OffsetRingMap& map, const std::vector<FiveFiveRingCache*>& rings);
};

}  // namespace Core
