#pragma once
// Hooks around a special's effect: what water (and later features) add to the
// cells an effect hits without the effect knowing them. Each point of call
// makes a fresh composite whose handlers are fixed by its kind.

#include "match3/effects/water_logic_ext_handlers.h"

namespace Core {

// The bomb rings, the colour-bomb pair's rings and the square burst.
class BombLogicExt final : public IEffectLogicExtHandler {
public:
    void SwapItem(Item* item1, Item* item2) override { water_.SwapItem(item1, item2); }
    void BeforeHitCell(GameCell* cell) override { water_.BeforeHitCell(cell); }
    void AfterHitCell(GameCell* cell) override { water_.AfterHitCell(cell); }
    void SetExtraParams(const IEffectLogicExtParams* params) override { water_.SetExtraParams(params); }
    void AfterSelectCell(GameCell*) override {}

private:
    WaterBombLogicExtHandler water_;
};

// The colour-bomb runs.
class FiveLogicExt final : public IEffectLogicExtHandler {
public:
    void SwapItem(Item* item1, Item* item2) override { water_.SwapItem(item1, item2); }
    void BeforeHitCell(GameCell* cell) override { water_.BeforeHitCell(cell); }
    void AfterHitCell(GameCell* cell) override { water_.AfterHitCell(cell); }
    void SetExtraParams(const IEffectLogicExtParams* params) override { water_.SetExtraParams(params); }
    void AfterSelectCell(GameCell* cell) override { water_.AfterSelectCell(cell); }

private:
    WaterFiveLogicExtHandler water_;
};

// One half-line sweep of a rocket, or one tool sweep.
class HalfLineLogicExt final : public IEffectLogicExtHandler {
public:
    void SwapItem(Item* item1, Item* item2) override { water_.SwapItem(item1, item2); }
    void BeforeHitCell(GameCell* cell) override { water_.BeforeHitCell(cell); }
    void AfterHitCell(GameCell* cell) override { water_.AfterHitCell(cell); }
    void SetExtraParams(const IEffectLogicExtParams* params) override { water_.SetExtraParams(params); }
    void AfterSelectCell(GameCell*) override {}

private:
    WaterHalfLineLogicExtHandler water_;
};

}  // namespace Core
