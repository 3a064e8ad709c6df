#pragma once
// The effects the special pieces and a few items start when they go off.
// The effect logics live above the board and install themselves as
// GameLogic::itemEffects; without them a special only hits its own cell.

#include <cstdint>
#include <vector>

#include "match3/config/effect_hit_position_config.h"
#include "match3/core/color_type.h"
#include "match3/core/hit_property.h"

namespace Core {

class BombItem;
class FiveItem;
class FourItem;
class GameCell;
class GameItem;
class LineItem;

class IItemEffects {
public:
    virtual ~IItemEffects() = default;

    // One special fired alone.
    virtual void lineLogicExec(LineItem* rocket, int32_t row, int32_t col, HitSource source) = 0;
    virtual void fourLogicExec(FourItem* four, HitSource source) = 0;
    virtual void bombLogicExec(BombItem* bomb, int32_t row, int32_t col, HitSource source, int32_t bombCount) = 0;
    virtual void fiveLogicExec(FiveItem* five, ColorType color, HitSource source) = 0;
    // A colour bomb set off by another effect, after the delay.
    virtual void fiveLogicExecByHit(FiveItem* five, float delaySeconds) = 0;
    // A colour bomb swapped with a special, a butterfly or a balloon.
    virtual void fiveOtherLogicExec(FiveItem* five, GameItem* partner) = 0;

    // Two swapped specials, the first one holding the swap partner.
    virtual void bombBombLogicExec(GameItem* first, GameItem* second) = 0;
    virtual void bombLineLogicExec(GameItem* first, GameItem* second) = 0;
    virtual void bombFourLogicExec(GameItem* first, GameItem* second) = 0;
    virtual void lineLineLogicExec(GameItem* first, GameItem* second) = 0;
    virtual void fourLineLogicExec(GameItem* first, GameItem* second) = 0;
    virtual void fourFourLogicExec(GameItem* first, GameItem* second) = 0;

    // Hit 2001 on the centre, then 2002 on the square of the range inside the playing rectangle.
    virtual void execBombRingRange(GameItem* item, int32_t row, int32_t col, HitSource source, HitProperty hitProperty,
                                   int32_t range) = 0;

    // The cells a colour bomb swap keeps for its next effect.
    virtual void fiveSwapCells(GameCell* cell1, GameCell* cell2) = 0;
    virtual void superPinwheelSwapCells(GameCell* cell1, GameCell* cell2) = 0;
    virtual bool superPinwheelIsCanDoubleClick() = 0;
    // The cells a colour bomb fired now would aim at.
    virtual std::vector<GameCell*> fiveGetMaxCells() = 0;
    // A spun-away windmill's ring bomb from its root cell: the root and its
    // borders at once, then the rings one after another.
    virtual void execHitWindMill(int32_t row, int32_t col, HitProperty hitProperty,
                                 const EffectHitPositionConfig::OffsetRingMap& rings, float fallForbidTime,
                                 float delayTimePerRing, float delayHitTime) = 0;
};

}  // namespace Core
