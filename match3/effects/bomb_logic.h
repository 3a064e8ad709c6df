#pragma once
// The bomb: rings of hits that go off one after the other around its cell,
// the ring engine other effects reuse (the Four, the colour-bomb pair, the
// windmill, the pumpkin bomb), and the pairs a bomb starts when swapped with
// another special. All steps are timed actions of the fall-and-match state.

#include <cstdint>
#include <vector>

#include "match3/config/effect_hit_position_config.h"
#include "match3/core/hit_property.h"
#include "match3/core/row_col.h"
#include "match3/effects/effect_support.h"

namespace Core {

class BombItem;

class BombLogic {
public:
    using CodeRingMap = EffectHitPositionConfig::CodeRingMap;
    using OffsetRingMap = EffectHitPositionConfig::OffsetRingMap;

    // One bomb centred on (row, col); bombTimes 1 for the second firing of a
    // super colour bomb's bomb.
    static void exec(GameItem* bomb, GameItem* other, int32_t row, int32_t col, HitSource hitSource,
                     int32_t bombTimes);
    // The centre hit now, ring k after k x delayTimePerRing (4 frames more for a bomb's own rings).
    static void execHitRing(const Effects::Clone& item1, const Effects::Clone& item2, int32_t row, int32_t col,
                            const HitProperty& prop, const CodeRingMap& rings, float fallForbidTime,
                            float delayTimePerRing, int32_t bombTimes);
    // No centre hit; every ring shifted by delayHitTime (the colour-bomb pair).
    static void execHitRing(const Effects::Clone& item1, const Effects::Clone& item2, int32_t row, int32_t col,
                            const HitProperty& prop, const OffsetRingMap& rings, float fallForbidTime,
                            float delayTimePerRing, float delayHitTime);
    static void execHitWindMill(int32_t row, int32_t col, const HitProperty& prop, const OffsetRingMap& rings,
                                float fallForbidTime, float delayTimePerRing, float delayHitTime);
    // A square of half-width hitRange, all at once.
    static void execBombRingRange(GameItem* item, int32_t row, int32_t col, const HitProperty& prop,
                                  int32_t hitRange);
    // The borders a ring wave crosses.
    static void HitBorderItem(int32_t ring, const HitProperty& prop, const std::vector<RowCol>* lastList,
                              RowCol centre);
};

class BombBombLogic {
public:
    static void exec(GameItem* item1, GameItem* item2);
};

class BombLineLogic {
public:
    static void exec(GameItem* item1, GameItem* item2);
};

class BombFourLogic {
public:
    static void exec(GameItem* item1, GameItem* item2);
};

}  // namespace Core
