/*
 * Lets items start the effects of rockets, Fours, bombs and colour bombs without knowing the
 * classes that play them. A level stores the pointer from Instance() as its itemEffects, and each
 * virtual call is then passed on to the matching logic class. ResetLevel belongs before the first
 * effect of a level, because the state it drops is shared by the whole process.
 */
#pragma once
// The special pieces' effects as the items start them (GameLogic::itemEffects):
// one object for the process, installed by every level.

#include "match3/items/item_effects.h"

namespace Core {

// Has no fields of its own, so one instance can serve one level after another.
class SpecialEffects final : public IItemEffects {
public:
    static SpecialEffects& Instance();
    // What the effects keep from one level to the next is dropped at set-up.
    static void ResetLevel();

    void lineLogicExec(LineItem* rocket, int32_t row, int32_t col, HitSource source) override;
    void fourLogicExec(FourItem* four, HitSource source) override;
    void bombLogicExec(BombItem* bomb, int32_t row, int32_t col, HitSource source, int32_t bombCount) override;
    // ColorType::None, as for a tapped piece, leaves the choice of colour to FiveLogic.
    void fiveLogicExec(FiveItem* five, ColorType color, HitSource source) override;
    void fiveLogicExecByHit(FiveItem* five, float delaySeconds) override;
    void fiveOtherLogicExec(FiveItem* five, GameItem* partner) override;
    void bombBombLogicExec(GameItem* first, GameItem* second) override;
    void bombLineLogicExec(GameItem* first, GameItem* second) override;
    void bombFourLogicExec(GameItem* first, GameItem* second) override;
    void lineLineLogicExec(GameItem* first, GameItem* second) override;
    void fourLineLogicExec(GameItem* first, GameItem* second) override;
    void fourFourLogicExec(GameItem* first, GameItem* second) override;
    void execBombRingRange(GameItem* item, int32_t row, int32_t col, HitSource source, HitProperty hitProperty,
                           int32_t range) override;
    void fiveSwapCells(GameCell* cell1, GameCell* cell2) override;
    void superPinwheelSwapCells(GameCell* cell1, GameCell* cell2) override;
    bool superPinwheelIsCanDoubleClick() override;
    std::vector<GameCell*> fiveGetMaxCells() override;
    void execHitWindMill(int32_t row, int32_t col, HitProperty hitProperty,
                         const EffectHitPositionConfig::OffsetRingMap& rings, float fallForbidTime,
                         float delayTimePerRing, float delayHitTime) override;

private:
    // Private, so that outside code goes through Instance() to get the object.
    SpecialEffects() = default;
};

}  // namespace Core
