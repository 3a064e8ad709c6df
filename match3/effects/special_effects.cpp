/*
 * Forwards the effect calls of the item interface to static functions of the logic classes: a
 * piece set off alone goes to the class for its kind, a swapped pair to the class for that
 * pairing. The object itself computes and stores nothing. What is kept between calls lives in
 * those classes, and ResetLevel empties it so that one level does not start with another's swap
 * cells or planes.
 */
#include "match3/effects/special_effects.h"

#include "match3/effects/bomb_logic.h"
#include "match3/effects/five_logic.h"
#include "match3/effects/five_other_logic.h"
#include "match3/effects/four_logic.h"
#include "match3/effects/line_logic.h"
#include "match3/effects/super_pinwheel_logic.h"
#include "match3/items/special_items.h"

namespace Core {

SpecialEffects& SpecialEffects::Instance() {
    // Made on first use and never deleted, so a level that still holds the pointer while the
    // process exits does not find a destroyed object.
    static auto* effects = new SpecialEffects();
    return *effects;
}

void SpecialEffects::ResetLevel() {
    FiveLogic::ResetSwapCells();
    SuperPinwheelLogic::ResetSwapCells();
    // The list is static; without this the planes of the last level would still be in it.
    PlaneFourLogic::launchedPlanes().clear();
}

void SpecialEffects::lineLogicExec(LineItem* rocket, int32_t row, int32_t col, HitSource source) {
    // nullptr stands for the partner: a rocket swapped with another special comes in through one
    // of the pair functions below instead.
    LineLogic::exec(rocket, nullptr, row, col, source);
}
void SpecialEffects::fourLogicExec(FourItem* four, HitSource source) { FourLogic::exec(four, source); }
void SpecialEffects::bombLogicExec(BombItem* bomb, int32_t row, int32_t col, HitSource source, int32_t bombCount) {
    BombLogic::exec(bomb, nullptr, row, col, source, bombCount);
}
void SpecialEffects::fiveLogicExec(FiveItem* five, ColorType color, HitSource source) {
    FiveLogic::exec(five, color, source);
}
void SpecialEffects::fiveLogicExecByHit(FiveItem* five, float delaySeconds) { FiveLogic::execByHit(five, delaySeconds); }
void SpecialEffects::fiveOtherLogicExec(FiveItem* five, GameItem* partner) { FiveOtherLogic::exec(five, partner); }
void SpecialEffects::bombBombLogicExec(GameItem* first, GameItem* second) { BombBombLogic::exec(first, second); }
void SpecialEffects::bombLineLogicExec(GameItem* first, GameItem* second) { BombLineLogic::exec(first, second); }
void SpecialEffects::bombFourLogicExec(GameItem* first, GameItem* second) { BombFourLogic::exec(first, second); }
void SpecialEffects::lineLineLogicExec(GameItem* first, GameItem* second) { LineLineLogic::exec(first, second); }
void SpecialEffects::fourLineLogicExec(GameItem* first, GameItem* second) { FourLineLogic::exec(first, second); }
void SpecialEffects::fourFourLogicExec(GameItem* first, GameItem* second) { FourFourLogic::exec(first, second); }
// The interface passes a HitSource, but the bomb's ring function takes none, so the hit is
// described to it by hitProperty alone.
void SpecialEffects::execBombRingRange(GameItem* item, int32_t row, int32_t col, HitSource, HitProperty hitProperty,
                                       int32_t range) {
    BombLogic::execBombRingRange(item, row, col, hitProperty, range);
}
// The cells go to FiveLogic, whose swap cells ResetLevel drops.
void SpecialEffects::fiveSwapCells(GameCell* cell1, GameCell* cell2) { FiveLogic::swapCells(cell1, cell2); }
void SpecialEffects::superPinwheelSwapCells(GameCell* cell1, GameCell* cell2) {
    SuperPinwheelLogic::swapCells(cell1, cell2);
}
bool SpecialEffects::superPinwheelIsCanDoubleClick() { return SuperPinwheelLogic::isCanDoubleClick(); }
std::vector<GameCell*> SpecialEffects::fiveGetMaxCells() { return FiveLogic::getMaxCells(); }
void SpecialEffects::execHitWindMill(int32_t row, int32_t col, HitProperty hitProperty,
                                     const EffectHitPositionConfig::OffsetRingMap& rings, float fallForbidTime,
                                     float delayTimePerRing, float delayHitTime) {
    BombLogic::execHitWindMill(row, col, hitProperty, rings, fallForbidTime, delayTimePerRing, delayHitTime);
}

}  // namespace Core
