#pragma once
// The interfaces of the effect, match and swap hooks, their parameter
// records, and the water handlers: an effect, match or swap that carries
// water from a wet cell puts the water hit (3004; 3006 forced) on the cells
// it reaches.

#include <cstdint>
#include <vector>

#include "match3/core/hit_property.h"
#include "match3/core/match_config.h"

namespace Core {

class GameCell;
class Item;

class IEffectLogicExtParams {
public:
    virtual ~IEffectLogicExtParams() = default;
};
class HalfLineLogicExtParam : public IEffectLogicExtParams {
public:
    bool forceCreateWater = false;
};
// Its type is the message: the walker always hits with the forced water hit.
class ForceHitExtParam : public IEffectLogicExtParams {};

class ISwapLogicExtParams {
public:
    virtual ~ISwapLogicExtParams() = default;
};
class SwapLogicExtParam : public ISwapLogicExtParams {
public:
    // The match the piece from cell2 makes at cell1, and the other way round.
    MatchType matchType1 = MatchType::None;
    MatchType matchType2 = MatchType::None;
};

class IEffectLogicExtHandler {
public:
    virtual ~IEffectLogicExtHandler() = default;
    // Once at the start, with the effect's item(s).
    virtual void SwapItem(Item* item1, Item* item2) = 0;
    virtual void BeforeHitCell(GameCell* cell) = 0;
    virtual void AfterHitCell(GameCell* cell) = 0;
    virtual void SetExtraParams(const IEffectLogicExtParams* params) = 0;
    // A colour bomb has selected the cell.
    virtual void AfterSelectCell(GameCell* cell) = 0;
};

class IMatchLogicExtHandler {
public:
    virtual ~IMatchLogicExtHandler() = default;
    virtual void MatchItemBefore(Item* item) = 0;
    virtual void MatchItemAfter(Item* item) = 0;
    virtual void MatchCells(const std::vector<GameCell*>& cells) = 0;
};

class ISwapLogicExtHandler {
public:
    virtual ~ISwapLogicExtHandler() = default;
    virtual void SwapItemBefore(GameCell* cell1, GameCell* cell2) = 0;
    virtual void SwapItemAfter(GameCell* cell1, GameCell* cell2) = 0;
    virtual void SetExtraParams(const ISwapLogicExtParams* params) = 0;
};

// What the four water effect and match handlers share.
class WaterLogicExtHandlerBase : public IEffectLogicExtHandler {
public:
    void SwapItem(Item* item1, Item* item2) override;
    void BeforeHitCell(GameCell*) override {}
    void AfterHitCell(GameCell*) override {}
    void SetExtraParams(const IEffectLogicExtParams*) override {}
    void AfterSelectCell(GameCell*) override {}

    bool haveWaterMap = false;
    int32_t hitGuid = 0;
    HitProperty hitProperty{HitSource::None, ColorType::None, HitSource::None, 0};

protected:
    void waterHit(GameCell* cell, int32_t hitId = 3004) const;
};

class WaterBombLogicExtHandler final : public WaterLogicExtHandlerBase {
public:
    void BeforeHitCell(GameCell* cell) override;
};

class WaterFiveLogicExtHandler final : public WaterLogicExtHandlerBase {
public:
    void AfterSelectCell(GameCell* cell) override;
};

// A sweep picks water up where it crosses a water cell and carries it on.
class WaterHalfLineLogicExtHandler final : public WaterLogicExtHandlerBase {
public:
    void SetExtraParams(const IEffectLogicExtParams* params) override;
    void BeforeHitCell(GameCell* cell) override;
    bool forceHit = false;
};

class WaterMatchLogicExtHandler final : public IMatchLogicExtHandler {
public:
    void MatchItemBefore(Item* item) override;
    void MatchItemAfter(Item*) override {}
    void MatchCells(const std::vector<GameCell*>& cells) override;

    bool haveWaterMap = false;
    int32_t hitGuid = 0;
    HitProperty hitProperty{HitSource::Match, ColorType::None, HitSource::None, -1};
};

class WaterSwapLogicExtHandler final : public ISwapLogicExtHandler {
public:
    void SwapItemBefore(GameCell*, GameCell*) override {}
    void SwapItemAfter(GameCell* cell1, GameCell* cell2) override;
    void SetExtraParams(const ISwapLogicExtParams* params) override;

    bool handleOneMatch = false;
    MatchType matchType1 = MatchType::None;
    MatchType matchType2 = MatchType::None;
};

// The water group's wet count, 0 when the level has no water group.
int32_t LevelWaterNum();

// Walkers (the cropper) carry water with a half-line handler that always uses the forced water hit.
void InstallWalkerWaterHook();

}  // namespace Core
