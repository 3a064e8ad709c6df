#pragma once
// Hooks around one player swap: toys and owls check their collection, and a
// piece moved out of water carries it to its new cell.

#include "match3/effects/water_logic_ext_handlers.h"

namespace Core {

class ToySwapLogicExtHandler final : public ISwapLogicExtHandler {
public:
    void SwapItemBefore(GameCell*, GameCell*) override {}
    void SwapItemAfter(GameCell* cell1, GameCell* cell2) override;
    void SetExtraParams(const ISwapLogicExtParams*) override {}
};

class OwlSwapLogicExtHandler final : public ISwapLogicExtHandler {
public:
    void SwapItemBefore(GameCell*, GameCell*) override {}
    // An owl swapped across rows can no longer move up.
    void SwapItemAfter(GameCell* cell1, GameCell* cell2) override;
    void SetExtraParams(const ISwapLogicExtParams*) override {}
};

class SwapLogicExt final : public ISwapLogicExtHandler {
public:
    void SwapItemBefore(GameCell* cell1, GameCell* cell2) override {
        toy_.SwapItemBefore(cell1, cell2);
        water_.SwapItemBefore(cell1, cell2);
        owl_.SwapItemBefore(cell1, cell2);
    }
    void SwapItemAfter(GameCell* cell1, GameCell* cell2) override {
        toy_.SwapItemAfter(cell1, cell2);
        water_.SwapItemAfter(cell1, cell2);
        owl_.SwapItemAfter(cell1, cell2);
    }
    void SetExtraParams(const ISwapLogicExtParams* params) override {
        toy_.SetExtraParams(params);
        water_.SetExtraParams(params);
        owl_.SetExtraParams(params);
    }

private:
    ToySwapLogicExtHandler toy_;
    WaterSwapLogicExtHandler water_;
    OwlSwapLogicExtHandler owl_;
};

}  // namespace Core
