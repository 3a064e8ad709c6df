/*
 * Turns ring position codes into cell offsets and copies parsed rings into process-wide maps under
 * each ring's own key. The offset table is filled during static initialisation and kept, while the
 * ring maps can be emptied and filled again. Code rings are stored as bare codes, so a code's
 * range is first checked when Offset looks it up.
 */
#include "match3/config/effect_hit_position_config.h"

#include <stdexcept>

namespace Core {

namespace {
// The header defines OffsetMap ahead of this object, so the vector is already constructed when
// this constructor fills it.
struct OffsetMapInit {
    OffsetMapInit() { EffectHitPositionConfig::InitStatic(); }
} g_offsetMapInit;
}  // namespace

void EffectHitPositionConfig::InitStatic() {
    if (!OffsetMap.empty()) return;
    std::vector<RowCol> map(EffectHitPositionCount);
    for (int32_t m = 1; m <= 7; ++m) {
        map[m] = RowCol(0, -m);
        map[7 + m] = RowCol(0, m);
        map[14 + m] = RowCol(-m, 0);
        map[21 + m] = RowCol(m, 0);
    }
    for (int32_t n = 1; n <= 7; ++n) {
        for (int32_t m = 1; m <= 7; ++m) {
            // Codes 29 to 126 hold negative rows and 127 to 224 positive ones, 14 codes per row
            // distance. For n = 2, m = 3, top is 45 for (-2, -3) and 52 gives (-2, 3), while
            // bottom is 143 for (2, -3).
            int32_t top = 29 + 14 * (n - 1) + m - 1;
            int32_t bottom = 127 + 14 * (n - 1) + m - 1;
            map[top] = RowCol(-n, -m);
            map[top + 7] = RowCol(-n, m);
            map[bottom] = RowCol(n, -m);
            map[bottom + 7] = RowCol(n, m);
        }
    }
    OffsetMap = std::move(map);
}

void EffectHitPositionConfig::ClearRings() {
    for (CodeRingMap* m : {&BombBombHitPositionRing, &BombFourHitPositionRing, &BombHitPositionRing,
                           &FourFourHitPositionRing, &FourHitPositionRing, &RowColumnHitPositionRing,
                           &BombBombForcePositionRing, &BombFourForcePositionRing, &BombForcePositionRing,
                           &FourFourForcePositionRing, &FourForcePositionRing, &RowColumnForcePositionRing})
        m->clear();
    FiveFiveHitPositionRing.clear();
    FiveFiveForcePositionRing.clear();
}

const RowCol& EffectHitPositionConfig::Offset(EffectHitPosition pos) { return Offset(static_cast<int32_t>(pos)); }

const RowCol& EffectHitPositionConfig::Offset(int32_t code) {
    // While OffsetMap is still empty, every code throws here, 0 included.
    if (code < 0 || code >= static_cast<int32_t>(OffsetMap.size())) {
        throw std::out_of_range("EffectHitPosition code out of range: " + std::to_string(code));
    }
    return OffsetMap[static_cast<size_t>(code)];
}

void EffectHitPositionConfig::InitHitPositionRing(CodeRingMap& map, const std::vector<RingCache*>& rings) {
    for (RingCache* ring : rings) {
        const auto& codes = ring->GetPositionsArray();
        map.set(ring->Key(), std::vector<int32_t>(codes.begin(), codes.end()));
    }
}

void EffectHitPositionConfig::InitHitPositionRing(OffsetRingMap& map, const std::vector<FiveFiveRingCache*>& rings) {
    for (FiveFiveRingCache* ring : rings) {
        std::vector<RowCol> cells;
        int32_t n = ring->PositionsLength();
        cells.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            const auto* p = ring->Positions(i);
            // A null entry becomes (0, 0) instead of being dropped, so indexes still match the
            // source ring.
            cells.emplace_back(p ? p->Row() : 0, p ? p->Col() : 0);
        }
        map.set(ring->Key(), std::move(cells));
    }
}

}  // namespace Core
